#include "fw/widgets/Controls.h"
#include "fw/widgets/Dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace fw {

namespace {

constexpr const char* kIconIdProperty = "fwIconId";
constexpr const char* kIconSideProperty = "fwIconSide";

// The side of the square a label's picture is drawn in; buttons scale their icon themselves.
int pictureSide(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label ? std::min(label->width(), label->height()) : 0;
}

} // namespace

void setWidgetIcon(QWidget* widget, const Icon& icon)
{
    if (!widget)
        return;
    // Status refreshes set every lamp twice a second; a lamp that shows this picture already is
    // left alone, so that it and the group around it are not repainted for nothing.
    const QVariant shown = widget->property(kIconIdProperty);
    const int side = pictureSide(widget);
    if (shown.isValid() && shown.toInt() == icon.id && widget->property(kIconSideProperty).toInt() == side)
        return;
    widget->setProperty(kIconIdProperty, icon.id);
    widget->setProperty(kIconSideProperty, side);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setPixmap(icon.isNull() ? QPixmap()
                                       : icon.icon.pixmap(QSize(side, side), label->devicePixelRatioF()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setIcon(icon.icon);
    }
    noteIconChanged(widget);
}

int widgetIconId(const QWidget* widget)
{
    return widget ? widget->property(kIconIdProperty).toInt() : 0;
}

void Control::enable(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

bool Control::isEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

void IconStatic::setIcon(const Icon& icon)
{
    setWidgetIcon(m_widget, icon);
}

int IconStatic::iconId() const
{
    return widgetIconId(m_widget);
}

int Button::getCheck() const
{
    const auto* button = qobject_cast<const QAbstractButton*>(m_widget);
    return button && button->isChecked() ? 1 : 0;
}

void Button::setCheck(int checked)
{
    // Setting the state programmatically sends no click notification, as with real buttons.
    if (auto* button = qobject_cast<QAbstractButton*>(m_widget))
        button->setChecked(checked != 0);
}

void Button::setIcon(const Icon& icon)
{
    setWidgetIcon(m_widget, icon);
}

int Button::iconId() const
{
    return widgetIconId(m_widget);
}

int ComboBox::getCurSel() const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_widget);
    return combo ? combo->currentIndex() : -1;
}

void ComboBox::setCurSel(int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(m_widget))
        combo->setCurrentIndex(index);
}

int ComboBox::getCount() const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_widget);
    return combo ? combo->count() : 0;
}

QString ComboBox::getItemText(int index) const
{
    const auto* combo = qobject_cast<const QComboBox*>(m_widget);
    return combo ? combo->itemText(index) : QString();
}

} // namespace fw
