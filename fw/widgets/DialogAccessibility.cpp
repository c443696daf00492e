/*
 * Gives each Dialog an accessibility interface of its own, created by a factory that Qt consults
 * by class name. Its children are the child controls not explicitly hidden, with windows, focus
 * frames and menus left out, recomputed on each query so that count, lookup and index agree. Its
 * actions are the widget's own plus every usable system menu entry, named by its text without
 * mnemonic. Performing one triggers the entry from the event loop, and an entry's shortcut appears
 * in its description and key bindings.
 */
#include "fw/widgets/DialogAccessibility.h"
#include "fw/widgets/Dialog.h"
#include "fw/widgets/MnemonicText.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QFocusFrame>
#include <QMenu>

namespace fw {

namespace {

class AccessibleDialog final : public QAccessibleWidget
{
public:
    explicit AccessibleDialog(Dialog* dialog) : QAccessibleWidget(dialog, QAccessible::Dialog) {}

    // child and indexOfChild rebuild the same list, so a control shown or hidden between calls
    // shifts the indices of those after it.
    int childCount() const override { return static_cast<int>(reachableChildren().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = reachableChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(reachableChildren().indexOf(static_cast<QWidget*>(child->object())));
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Entries are listed after the widget's own actions; two entries with the same text share
        // one name, and the first of them answers it.
        for (const QAction* action : menuEntries())
            names << withoutMnemonic(action->text());
        return names;
    }

    QString localizedActionDescription(const QString& name) const override
    {
        for (const QAction* action : menuEntries()) {
            // Only entries with a shortcut get a description here: a name X with shortcut Ctrl+M
            // reads "X (Ctrl+M)".
            if (withoutMnemonic(action->text()) == name && !action->shortcut().isEmpty())
                return name + QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) +
                       u')';
        }
        return QAccessibleWidget::localizedActionDescription(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        for (const QAction* action : menuEntries()) {
            if (withoutMnemonic(action->text()) == name && !action->shortcut().isEmpty())
                return {action->shortcut().toString(QKeySequence::NativeText)};
        }
        return QAccessibleWidget::keyBindingsForAction(name);
    }

    void doAction(const QString& name) override
    {
        for (QAction* action : menuEntries()) {
            if (withoutMnemonic(action->text()) == name) {
                // As a click on the entry, from the event loop: a box it opens must not hold
                // the caller.
                QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
                return;
            }
        }
        // Names that match no entry go to Qt's own actions.
        QAccessibleWidget::doAction(name);
    }

private:
    QList<QAction*> menuEntries() const
    {
        QList<QAction*> entries;
        // widget() is the Dialog passed to the constructor, so the cast holds.
        const QMenu* menu = static_cast<const Dialog*>(widget())->systemMenu();
        if (!menu)
            return entries;
        for (QAction* action : menu->actions()) {
            // Hidden, disabled and unnamed entries are not offered, just as the open menu would
            // not let them be chosen.
            if (!action->isSeparator() && action->isVisible() && action->isEnabled() &&
                !action->text().isEmpty())
                entries << action;
        }
        return entries;
    }

    // The child controls as Qt lists them, less those hidden on purpose: no mouse reaches them.
    QList<QWidget*> reachableChildren() const
    {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            // isHidden is true only for a child hidden explicitly, so the children of a dialog not
            // yet shown still count; the system menu, a QMenu child, is reached through the
            // actions instead.
            if (!child || child->isWindow() || child->isHidden() || qobject_cast<QFocusFrame*>(child) ||
                qobject_cast<QMenu*>(child))
                continue;
            children << child;
        }
        return children;
    }
};

QAccessibleInterface* dialogFactory(const QString& className, QObject* object)
{
    // Qt asks the factories with each class name up the object's meta-object chain, so a subclass
    // of Dialog also arrives here under this name.
    if (className != QLatin1String("fw::Dialog"))
        return nullptr;
    auto* dialog = qobject_cast<Dialog*>(object);
    return dialog ? new AccessibleDialog(dialog) : nullptr;
}

} // namespace

void installDialogAccessibility()
{
    QAccessible::installFactory(dialogFactory); // Qt keeps one entry per factory
}

} // namespace fw
