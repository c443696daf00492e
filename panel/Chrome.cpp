// Window chrome: the about item of the system menu, the minimised window's icon, the keys the
// panel swallows, command id 1, which does nothing, and the ways the window closes.
#include "fw/widgets/WindowManagerClose.h"
#include "panel/CAboutDlg.h"
#include "panel/CTrelmoDlg.h"
#include "res/resource.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace panel {

void CTrelmoDlg::OnSysCommand(unsigned nID, std::intptr_t /*lParam*/)
{
    // Ids 16 to 31 all name the about item.
    if ((nID & 0xFFF0u) == ID_ABOUT_ITEM) {
        CAboutDlg about(messageBoxes(), this);
        about.ListKeys(SystemMenuKeys());
        about.doModal();
        return;
    }
    if (nID == ID_RECORD_ITEM || nID == ID_TREND_ITEM) {
        OnServiceRecordCommand(nID);
        return;
    }
    if (nID == ID_FLEET_ITEM && m_pFleet) {
        m_pFleet->showFleet();
        return;
    }
    if (nID == ID_PUBLISH_ITEM) {
        OnPublishCommand();
        return;
    }
    defaultHandling(fw::Event{fw::EventKind::SysCommand, static_cast<int>(nID)});
}

void CTrelmoDlg::OnPaint()
{
    if (!isMinimized()) {
        defaultHandling(fw::Event{fw::EventKind::Paint});
        return;
    }
    // Where a minimised window keeps a client area, it shows the application icon centred.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const int side = style()->pixelMetric(QStyle::PM_LargeIconSize);
    const int x = (width() - side + 1) / 2;
    const int y = (height() - side + 1) / 2;
    m_hIcon.icon.paint(&painter, QRect(x, y, side, side));
}

void CTrelmoDlg::CloseOnRequest()
{
    // A box open over the panel runs an event loop of its own, inside which the panel's loop
    // cannot end: each is answered first, one per pass, until the panel is on top again.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box && box->escapeButton())
            box->escapeButton()->click();
        else if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, [this] { CloseOnRequest(); });
        return;
    }
    close();
}

bool CTrelmoDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // Qt drops the window manager's close while a box blocks the panel; an operator expects it
    // to wait for the box instead, as the termination signals do.
    const QWindow* modal = QGuiApplication::modalWindow();
    if (modal && modal != windowHandle() && fw::isWindowManagerClose(eventType, message, winId()))
        m_bCloseWhenAnswered = 1;
    return fw::Dialog::nativeEvent(eventType, message, result);
}

bool CTrelmoDlg::event(QEvent* event)
{
    if (event->type() == QEvent::WindowUnblocked && m_bCloseWhenAnswered) {
        // The box is answered (the handler that opened it may still be returning): close from
        // the event loop, answering any box that has come up since as a signal would.
        m_bCloseWhenAnswered = 0;
        QTimer::singleShot(0, this, [this] { CloseOnRequest(); });
    }
    return fw::Dialog::event(event);
}

void CTrelmoDlg::done(int result)
{
    if (m_bConnected && !m_bReleasing)
        OnConnect(); // connected: this press disconnects
    fw::Dialog::done(result);
}

void CTrelmoDlg::SetUpHelpKey()
{
    if (systemMenuItem(ID_ABOUT_ITEM))
        return; // the about item carries the key itself
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        dispatch(fw::Event{fw::EventKind::SysCommand, static_cast<int>(ID_ABOUT_ITEM)});
    });
}

QStringList CTrelmoDlg::SystemMenuKeys() const
{
    // Read from the menu itself, so that every entry with a key is listed, also a later one.
    QStringList keys;
    if (!systemMenu())
        return keys;
    for (const QAction* action : systemMenu()->actions()) {
        if (action->isSeparator() || action->shortcut().isEmpty())
            continue;
        QString text = action->text();
        text.remove(QRegularExpression(QStringLiteral("&(?=[^&])")));
        keys << action->shortcut().toString(QKeySequence::NativeText) + QStringLiteral("  ") + text;
    }
    return keys;
}

const fw::Icon& CTrelmoDlg::OnQueryDragIcon() const
{
    return m_hIcon;
}

void CTrelmoDlg::OnOK()
{
    // The panel never closes through command id 1.
}

bool CTrelmoDlg::PreTranslateMessage(int key)
{
    // Esc would end the dialog and Enter press its default button: both are swallowed
    // everywhere in the panel, also inside the edits.
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace panel
