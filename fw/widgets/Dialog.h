// The dialog base of the window layer: builds its controls from a template, offers the few
// operations the panel performs on a control by id, runs the data exchange, routes control
// notifications, timer ticks, system commands and numbered messages to one virtual router, and
// lets the subclass filter keys before they are dispatched.
#pragma once

#include "fw/core/MessageBoxes.h"
#include "fw/widgets/DialogTemplate.h"
#include "fw/widgets/Event.h"
#include "fw/widgets/Icon.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <cstdint>

class QMenu;

namespace fw {

class DataExchange;

// Texts of the data exchange's own prompts; %1 and %2 in the range prompt are the bounds.
struct DataExchangePrompts
{
    QString notUnsigned;
    QString outOfRange;
};

class Dialog : public QDialog
{
    Q_OBJECT

public:
    Dialog(const DialogTemplate& dialogTemplate, MessageBoxes& boxes, QWidget* parent = nullptr);
    ~Dialog() override;

    // Creates the controls, runs onInitDialog and shows the window without a modal loop.
    void create();
    // Creates and shows the window and runs it modally until it ends; returns the end code.
    int doModal();

    [[nodiscard]] QWidget* item(int id) const;
    void setItemText(int id, const QString& text);
    [[nodiscard]] QString itemText(int id) const;
    void enableItem(int id, bool enabled = true);
    [[nodiscard]] bool isItemEnabled(int id) const;
    void showItem(int id, bool visible);
    [[nodiscard]] int checkState(int id) const;
    void setCheckState(int id, int checked);
    void setItemIcon(int id, const Icon& icon);
    [[nodiscard]] int itemIconId(int id) const;
    void limitText(int id, int maxChars);
    void focusItem(int id);
    // The accessible name of a control without a caption. A text static named this way is a
    // value field: its accessible description carries its current text.
    void setItemAccessibleName(int id, const QString& name);
    // The unit a value field's description carries after its value ("37 %").
    void setItemValueUnit(int id, const QString& unit);

    // Moves the values between members and controls: towards the members (and checking them)
    // when `saveAndValidate`, towards the controls otherwise. False when a check failed.
    bool updateData(bool saveAndValidate = true);
    [[nodiscard]] bool isExchangingData() const { return m_exchangeDepth > 0; }

    // A modal box owned by this window; the caption defaults to the application's name.
    BoxAnswer messageBox(const QString& text, BoxButtons buttons, BoxIcon icon, const QString& caption = {});
    [[nodiscard]] MessageBoxes& messageBoxes() const { return m_boxes; }

    // The window's system menu (its own items are appended by the subclass); null when the
    // template has no system menu. Shown on a right click on the window's background.
    [[nodiscard]] QMenu* systemMenu() const { return m_systemMenu; }
    void appendSystemMenuItem(unsigned commandId, const QString& text);
    void appendSystemMenuSeparator();
    // Renames the item of `commandId` appended above (does nothing when there is none).
    void setSystemMenuItemText(unsigned commandId, const QString& text);

    void setWindowIcons(const Icon& icon);
    [[nodiscard]] const DialogTemplate& dialogTemplate() const { return m_template; }

    // Routes an event as the window system would; returns the handler's result.
    std::intptr_t dispatch(const Event& event);

signals:
    // After an event reached a handler of the subclass' event table (the entry's index).
    void routed(int entryIndex);

protected:
    // The framework's part of start-up: transfers the members to the controls.
    virtual bool onInitDialog();
    virtual void doDataExchange(DataExchange& dx);
    // Runs the handler of the event; -1 when the subclass has none (default handling then).
    virtual int routeEvent(const Event& event, std::intptr_t& result);
    // Keys before they are dispatched to any control of this window; true swallows the key.
    virtual bool preTranslateKey(int key);
    virtual DataExchangePrompts dataExchangePrompts() const;
    // A state word that the accessibility description of an icon static carries.
    virtual QString iconDescription(int iconId) const;
    // Texts of the system menu's standard items (minimise, close).
    virtual QString systemCommandText(unsigned commandId) const;

    // The default handling of an event that no handler took.
    std::intptr_t defaultHandling(const Event& event);
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void refreshIconDescriptions();

private:
    friend class DataExchange;
    friend void noteIconChanged(QWidget* widget);

    void initialize(); // controls, system menu, onInitDialog; once
    void buildControls();
    void connectNotifications(int id, QWidget* widget);
    void notify(EventKind kind, int id);

    const DialogTemplate& m_template;
    MessageBoxes& m_boxes;
    QHash<int, QWidget*> m_items;
    QMenu* m_systemMenu = nullptr;
    bool m_created = false;
    bool m_inDefaultPaint = false;
    int m_exchangeDepth = 0;
};

// Tells the owning dialog that a control's icon changed (refreshes its description).
void noteIconChanged(QWidget* widget);

} // namespace fw
