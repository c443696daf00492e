/*
 * Implements the dialog base: a window built once from its template, whose controls are looked up
 * by id in m_items, so every by-id operation does nothing for an unknown id. Control
 * notifications, system menu commands and paint requests all pass through dispatch, which asks the
 * subclass' routeEvent and falls back to defaultHandling. An application-wide event filter hands
 * key presses in this window to preTranslateKey. Data exchange raises m_exchangeDepth so that the
 * text changes it makes do not come back as notifications. Value fields and icon statics keep
 * their accessible descriptions in step with what they show.
 */
#include "fw/widgets/Dialog.h"
#include "fw/widgets/ButtonAccessibility.h"
#include "fw/widgets/Controls.h"
#include "fw/widgets/DataExchange.h"
#include "fw/widgets/DialogAccessibility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>

namespace fw {

namespace {

// Dynamic properties on a label: the first marks it as a value field (set by
// setItemAccessibleName), the second holds its unit text.
constexpr const char* kValueFieldProperty = "fwValueField";
constexpr const char* kValueUnitProperty = "fwValueUnit";

// Assistive technology keeps what it read of a control and learns of a change only from an
// event: a new description is announced once (QWidget::setAccessibleDescription sends the
// event itself, also for an unchanged text, so an unchanged one is not set again).
void announceDescription(QWidget* widget, const QString& description)
{
    if (widget->accessibleDescription() == description)
        return;
    widget->setAccessibleDescription(description);
}

// What a value field tells assistive technology: its value with the unit, nothing while empty.
// A value wider than its field is cut on the screen: its tooltip shows it whole.
void describeValue(QLabel* label)
{
    const QString unit = label->property(kValueUnitProperty).toString();
    const QString value = label->text();
    // Text "37" with unit "%" gives "37 %"; an empty text gives an empty description, and an empty
    // unit leaves the text as it is.
    announceDescription(label, value.isEmpty() || unit.isEmpty() ? value : value + u' ' + unit);
    // The tooltip is cleared again once the text fits, so a shorter value drops the old tooltip.
    const bool cut = label->fontMetrics().horizontalAdvance(value) > label->contentsRect().width();
    label->setToolTip(cut ? value : QString());
}

} // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent), m_template(dialogTemplate), m_boxes(boxes)
{
    // Called for every dialog constructed; the button installer states that repeating it changes
    // nothing.
    installButtonAccessibility();
    installDialogAccessibility();
    // Title bar only by default; the template's style bits add the system menu with its close
    // button, and the minimise and maximise buttons.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (m_template.style & kSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_template.style & kMinimizeBox)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_template.style & kMaximizeBox)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
}

Dialog::~Dialog()
{
    // Undoes the application-wide filter installed by initialize; in Qt, removing a filter that
    // was never installed does nothing.
    qApp->removeEventFilter(this);
}

void Dialog::create()
{
    // initialize does its work only the first time, so a later create or doModal only shows the
    // window.
    initialize();
    show();
}

int Dialog::doModal()
{
    // Shown by exec() itself: a window already visible would not become modal.
    initialize();
    return exec();
}

void Dialog::initialize()
{
    if (m_created)
        return;
    m_created = true;
    buildControls();
    if (m_template.style & kSystemMenu) {
        m_systemMenu = new QMenu(this);
        // The two standard items carry their command id as data, which is how systemMenuItem finds
        // them later to rename them.
        for (unsigned command : {kSysCommandMinimize, kSysCommandClose}) {
            QAction* action = m_systemMenu->addAction(systemCommandText(command));
            action->setData(command);
            // Choosing an item sends the same SysCommand event as the window system would, so the
            // subclass may handle it before defaultHandling does.
            connect(action, &QAction::triggered, this, [this, command] {
                dispatch(Event{EventKind::SysCommand, static_cast<int>(command)});
            });
        }
        // The system menu's keyboard access, as on desktops that offer one.
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        connect(shortcut, &QShortcut::activated, this,
                [this] { m_systemMenu->popup(mapToGlobal(QPoint(0, 0))); });
    }
    // Application-wide so that keys aimed at any child control pass through eventFilter first; the
    // destructor removes it.
    qApp->installEventFilter(this);
    // Last, so the controls and the system menu exist when the members are first written to them.
    setUpDialog();
}

QWidget* Dialog::item(int id) const
{
    // Unknown ids give null; the by-id methods below check for it or rely on qobject_cast of null
    // returning null.
    return m_items.value(id, nullptr);
}

void Dialog::setItemText(int id, const QString& text)
{
    // The same text set again changes nothing (no change notification either) but would repaint
    // the control and, in an edit, move the operator's cursor: status refreshes do this twice a
    // second, so it is skipped.
    QWidget* widget = item(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text() == text)
            return;
        label->setText(text);
        // Only after a real change do a value field's description and tooltip follow the new text.
        if (label->property(kValueFieldProperty).toBool())
            describeValue(label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // Buttons, combo boxes and group boxes are set without the comparison.
        button->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        combo->setEditText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        frame->setTitle(text);
    }
}

QString Dialog::itemText(int id) const
{
    const QWidget* widget = item(id);
    // Checked in the same order as setItemText; an unknown id or any other widget type reads as an
    // empty string.
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    return {};
}

void Dialog::enableItem(int id, bool enabled)
{
    if (QWidget* widget = item(id))
        widget->setEnabled(enabled);
}

bool Dialog::isItemEnabled(int id) const
{
    const QWidget* widget = item(id);
    return widget && widget->isEnabled();
}

void Dialog::showItem(int id, bool visible)
{
    if (QWidget* widget = item(id))
        widget->setVisible(visible);
}

int Dialog::checkState(int id) const
{
    const auto* button = qobject_cast<const QAbstractButton*>(item(id));
    // An unknown id or a widget that is not a button reads as unchecked, 0.
    return button && button->isChecked() ? 1 : 0;
}

void Dialog::setCheckState(int id, int checked)
{
    // Any nonzero value checks the button; setChecked does not emit clicked, so no Clicked event
    // is dispatched.
    if (auto* button = qobject_cast<QAbstractButton*>(item(id)))
        button->setChecked(checked != 0);
}

void Dialog::setItemIcon(int id, const Icon& icon)
{
    setWidgetIcon(item(id), icon);
}

int Dialog::itemIconId(int id) const
{
    return widgetIconId(item(id));
}

void Dialog::limitText(int id, int maxChars)
{
    // Only line edits take a limit; any other control ignores it.
    if (auto* edit = qobject_cast<QLineEdit*>(item(id)))
        edit->setMaxLength(maxChars);
}

void Dialog::focusItem(int id)
{
    QWidget* widget = item(id);
    if (!widget)
        return;
    widget->setFocus(Qt::OtherFocusReason);
    // Selecting all the text lets the operator overwrite a value the data exchange has just
    // rejected, since DataExchange::fail calls this.
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->selectAll();
}

void Dialog::setItemAccessibleName(int id, const QString& name)
{
    QWidget* widget = item(id);
    if (!widget)
        return;
    widget->setAccessibleName(name);
    // An editable combo box's edit field is what the keyboard reaches: it carries the name too.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(name);
    // A label that shows no icon (icon id 0) becomes a value field and is described at once from
    // its current text; an icon static keeps its state description instead.
    if (auto* label = qobject_cast<QLabel*>(widget); label && widgetIconId(label) == 0) {
        label->setProperty(kValueFieldProperty, true);
        describeValue(label);
    }
}

void Dialog::setItemValueUnit(int id, const QString& unit)
{
    if (auto* label = qobject_cast<QLabel*>(item(id))) {
        label->setProperty(kValueUnitProperty, unit);
        // A unit set before the label is named is only stored, and is used once
        // setItemAccessibleName marks the label.
        if (label->property(kValueFieldProperty).toBool())
            describeValue(label);
    }
}

bool Dialog::updateData(bool saveAndValidate)
{
    // Notifications of the controls whose text the transfer writes are not dispatched.
    ++m_exchangeDepth;
    DataExchange dx(*this, saveAndValidate);
    exchangeData(dx);
    --m_exchangeDepth;
    // True when every row passed; a failed save has already shown its prompt and focused the
    // control.
    return !dx.failed();
}

BoxAnswer Dialog::messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& caption)
{
    BoxRequest request;
    request.parent = this;
    request.text = text;
    // An empty caption falls back to the application's name.
    request.caption = caption.isEmpty() ? QApplication::applicationName() : caption;
    request.buttons = buttons;
    request.icon = icon;
    request.buttonTexts = boxButtonTexts();
    return m_boxes.show(request);
}

void Dialog::appendSystemMenuItem(unsigned commandId, const QString& text, const QKeySequence& shortcut)
{
    // Without a system menu in the template the item is dropped.
    if (!m_systemMenu)
        return;
    QAction* action = m_systemMenu->addAction(text);
    action->setData(commandId);
    if (!shortcut.isEmpty()) {
        // With WindowShortcut context and the action added to the window, the key works while the
        // menu is closed, but only when this window is active.
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action); // the window's key, not only the open menu's
    }
    connect(action, &QAction::triggered, this, [this, commandId] {
        dispatch(Event{EventKind::SysCommand, static_cast<int>(commandId)});
    });
}

QAction* Dialog::systemMenuItem(unsigned commandId) const
{
    if (!m_systemMenu)
        return nullptr;
    for (QAction* action : m_systemMenu->actions()) {
        // The first non-separator action whose data equals the id wins; actions without data are
        // passed over.
        if (!action->isSeparator() && action->data().isValid() && action->data().toUInt() == commandId)
            return action;
    }
    return nullptr;
}

void Dialog::setSystemMenuItemText(unsigned commandId, const QString& text)
{
    if (QAction* action = systemMenuItem(commandId))
        action->setText(text);
}

void Dialog::refreshSystemCommandTexts()
{
    // Sets the standard items' texts to what systemCommandText returns now.
    for (unsigned command : {kSysCommandMinimize, kSysCommandClose})
        setSystemMenuItemText(command, systemCommandText(command));
}

void Dialog::appendSystemMenuSeparator()
{
    if (m_systemMenu)
        m_systemMenu->addSeparator();
}

void Dialog::setWindowIcons(const Icon& icon)
{
    setWindowIcon(icon.icon);
}

std::intptr_t Dialog::dispatch(const Event& event)
{
    std::intptr_t result = 0;
    // routeEvent writes the handler's result and returns its entry index; a negative index means
    // no handler, and then the default handling's result is returned without emitting routed.
    const int entry = routeEvent(event, result);
    if (entry < 0)
        return defaultHandling(event);
    emit routed(entry);
    return result;
}

bool Dialog::setUpDialog()
{
    // The base start-up writes the members into the controls; its result is true whatever the
    // transfer gave.
    updateData(false);
    return true;
}

// No rows in the base class, so updateData transfers nothing and succeeds.
void Dialog::exchangeData(DataExchange&) {}

int Dialog::routeEvent(const Event&, std::intptr_t&)
{
    return -1;
}

bool Dialog::preTranslateKey(int)
{
    return false;
}

DataExchangePrompts Dialog::dataExchangePrompts() const
{
    // %1 and %2 are filled with the range's bounds by DataExchange::number.
    return {QStringLiteral("Please enter an unsigned whole number."),
            QStringLiteral("Please enter a whole number from %1 to %2.")};
}

QString Dialog::iconDescription(int) const
{
    return {};
}

QString Dialog::systemCommandText(unsigned commandId) const
{
    switch (commandId) {
    case kSysCommandMinimize:
        return QStringLiteral("Minimize");
    case kSysCommandMaximize:
        return QStringLiteral("Maximize");
    case kSysCommandRestore:
        return QStringLiteral("Restore");
    // Any other id, close included, is named Close.
    default:
        return QStringLiteral("Close");
    }
}

std::intptr_t Dialog::defaultHandling(const Event& event)
{
    switch (event.kind) {
    case EventKind::SysCommand:
        // Unknown command ids are ignored and give 0.
        switch (static_cast<unsigned>(event.id)) {
        case kSysCommandMinimize:
            showMinimized();
            break;
        case kSysCommandMaximize:
            showMaximized();
            break;
        case kSysCommandRestore:
            showNormal();
            break;
        case kSysCommandClose:
            close();
            break;
        default:
            break;
        }
        return 0;
    case EventKind::Paint:
        // Reached only when no handler took the paint event; paintEvent reads the flag to run Qt's
        // own painting.
        m_inDefaultPaint = true;
        return 0;
    case EventKind::Clicked:
        // Command id 1 ends a dialog with success, id 2 cancels it.
        if (event.id == 1)
            accept();
        else if (event.id == 2)
            reject();
        return 0;
    default:
        return 0;
    }
}

void Dialog::paintEvent(QPaintEvent* event)
{
    // Reset before each dispatch: a handler that takes Paint leaves the flag false and so replaces
    // the base painting.
    m_inDefaultPaint = false;
    dispatch(Event{EventKind::Paint});
    if (m_inDefaultPaint)
        QDialog::paintEvent(event);
}

void Dialog::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a system menu a right click does nothing.
    if (m_systemMenu)
        m_systemMenu->popup(event->globalPos());
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys whose target lies in this window are offered, since each dialog's filter sees
        // the whole application's keys; a true result from preTranslateKey stops the key before
        // the control gets it.
        if (widget && widget->window() == this && preTranslateKey(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Dialog::connectNotifications(int id, QWidget* widget)
{
    // Only buttons and line edits report; textChanged also fires for text set in code, which
    // notify drops during data exchange.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        connect(button, &QAbstractButton::clicked, this, [this, id] { notify(EventKind::Clicked, id); });
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        connect(edit, &QLineEdit::textChanged, this, [this, id] { notify(EventKind::Changed, id); });
}

void Dialog::notify(EventKind kind, int id)
{
    // Keeps the transfer's own writes from coming back as Changed events.
    if (m_exchangeDepth > 0)
        return;
    dispatch(Event{kind, id});
}

void Dialog::refreshIconDescriptions()
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        // Controls that show an icon have their description re-read from iconDescription;
        // announceDescription skips texts that did not change.
        const int iconId = widgetIconId(it.value());
        if (iconId != 0)
            announceDescription(it.value(), iconDescription(iconId));
    }
}

void noteIconChanged(QWidget* widget)
{
    // Only controls inside a Dialog window are described; elsewhere the icon change goes
    // unannounced. widget must not be null, and setWidgetIcon checks this before calling.
    if (auto* dialog = qobject_cast<Dialog*>(widget->window()))
        announceDescription(widget, dialog->iconDescription(widgetIconId(widget)));
}

} // namespace fw
