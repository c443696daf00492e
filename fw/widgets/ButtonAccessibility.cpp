#include "fw/widgets/ButtonAccessibility.h"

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

// "&Connect" reads "Connect"; "&&" stands for one ampersand.
QString withoutMnemonic(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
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
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction()) {
            button()->click(); // a disabled button ignores it, as it ignores the mouse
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
