#include "fw/widgets/ButtonAccessibility.h"
#include "fw/widgets/MnemonicText.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace fw {

namespace {

QAccessible::Role roleOf(const QAbstractButton* button)
{
    if (qobject_cast<const QCheckBox*>(button))
        return QAccessible::CheckBox;
    if (qobject_cast<const QRadioButton*>(button))
        return QAccessible::RadioButton;
    return QAccessible::Button;
}

// A button the mouse can reach: shown, in a shown window. A hidden one takes no action either.
bool isReachable(const QAbstractButton* button)
{
    return button->isVisible();
}

class ClickingButton final : public QAccessibleWidget
{
public:
    explicit ClickingButton(QAbstractButton* button) : QAccessibleWidget(button, roleOf(button)) {}

    QString text(QAccessible::Text kind) const override
    {
        QString text;
        if (kind == QAccessible::Name) {
            text = widget()->accessibleName();
            if (text.isEmpty())
                text = withoutMnemonic(button()->text());
        }
        return text.isEmpty() ? QAccessibleWidget::text(kind) : text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton* b = button();
        if (b->isCheckable()) {
            state.checkable = true;
            state.checked = b->isChecked();
            if (const auto* box = qobject_cast<const QCheckBox*>(b))
                state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        }
        state.pressed = b->isDown();
        if (const auto* push = qobject_cast<const QPushButton*>(b))
            state.defaultButton = push->isDefault();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled() && isReachable(button()))
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction()) {
            // The click runs from the event loop: a box it opens must not hold the screen
            // reader's call for as long as the box is up. A button that is hidden by then, or
            // disabled, ignores it, as it ignores the mouse.
            QAbstractButton* clicked = button();
            QMetaObject::invokeMethod(
                clicked,
                [clicked] {
                    if (isReachable(clicked))
                        clicked->click();
                },
                Qt::QueuedConnection);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* buttonFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QCheckBox") && className != QLatin1String("QRadioButton") &&
        className != QLatin1String("QPushButton"))
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    if (const auto* push = qobject_cast<QPushButton*>(button); push && push->menu())
        return nullptr; // a menu button shows its menu: Qt's own interface does that
    return new ClickingButton(button);
}

} // namespace

void installButtonAccessibility()
{
    QAccessible::installFactory(buttonFactory); // Qt keeps one entry per factory
}

} // namespace fw
