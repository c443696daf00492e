/*
 * Forwards each ServiceRecordHooks hand-out to the service record and, while a publisher exists,
 * to that fleet::Publisher too. start() replaces the publisher and keeps the URL and any start
 * error, which publishItemText turns into the menu entry's text. choosePublishing asks for a URL
 * through the chooser, checks it, starts and remembers it. The latest read-out and whether the
 * line is up are kept so that a publisher started mid-connection is told the laser at once.
 * Publisher state changes are coalesced into one queued refresh on the window thread.
 */
#include "app/PanelPublishing.h"

#include "config/RememberedChoices.h"
#include "fleet/mqtt/BrokerSettings.h"
#include "res/StringTable.h"

#include <QInputDialog>
#include <QMetaObject>

namespace app {
namespace {

QString local(res::Str id, bool english)
{
    return QString::fromUtf8(res::text(id, english));
}

// The default chooser: nothing on Cancel, else the text trimmed, so a blank entry reads as empty
// and stops publishing.
std::optional<QString> askWithDialog(QWidget* parent, const QString& title, const QString& label,
                                     const QString& current)
{
    bool ok = false;
    const QString url = QInputDialog::getText(parent, title, label, QLineEdit::Normal, current, &ok);
    if (!ok)
        return std::nullopt;
    return url.trimmed();
}

} // namespace

PanelPublishing::PanelPublishing(QWidget* window, fw::MessageBoxes& boxes, panel::ServiceRecordHooks& record,
                                 std::function<void()> refreshItem, std::string topicPrefix)
    : m_window(window), m_boxes(boxes), m_record(record), m_refreshItem(std::move(refreshItem)),
      m_topicPrefix(std::move(topicPrefix)), m_chooseUrl(askWithDialog)
{
}

// The publisher goes first, while this object, which its state listener captures, still exists.
PanelPublishing::~PanelPublishing()
{
    stop();
}

bool PanelPublishing::start(const QString& url)
{
    stop();
    // Kept even when the start fails, so the menu entry and the next chooser show the URL that
    // failed.
    m_url = url;
    std::string error;
    std::optional<fleet::BrokerSettings> broker = fleet::brokerSettings(url.toStdString(), error);
    if (!broker) {
        m_startError = QString::fromStdString(error);
        return false;
    }
    m_startError.clear();
    m_publisher = std::make_unique<fleet::Publisher>(fleet::Publisher::Options{*broker, m_topicPrefix});
    // Told on the publisher's threads, or on the window thread within a call of the panel's:
    // either way one refresh is posted to the window thread at a time, and it reads the latest
    // state when it runs, so a flood of changes costs one redraw.
    m_publisher->setStateListener([this, pending = m_refreshPending] {
        // exchange returns the earlier flag: only the change that finds it false posts a refresh;
        // the others are covered by that one.
        if (pending->exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, pending] {
                // Cleared before the refresh, so a change during it posts another one rather than
                // being lost.
                pending->store(false);
                if (m_refreshItem)
                    m_refreshItem();
            },
            Qt::QueuedConnection);
    });
    // Both are set only by laserInfoRead since the last linkStarted; linkEnded clears m_linkUp.
    if (m_linkUp && m_lastInfo)
        m_publisher->laserInfoRead(*m_lastInfo); // switched on while connected
    return true;
}

void PanelPublishing::stop()
{
    m_publisher.reset(); // says "offline" for a laser still connected
    m_startError.clear();
}

std::optional<fleet::PublishState> PanelPublishing::state() const
{
    if (!m_publisher)
        return std::nullopt;
    return m_publisher->state();
}

QString PanelPublishing::publishItemText(bool english) const
{
    // A failed start wins over any state; URLs are shown without credentials.
    if (!m_startError.isEmpty())
        return local(res::Str::PublishItemState, english)
            .arg(local(res::Str::PublishCannotStart, english)
                     .arg(QString::fromStdString(fleet::urlWithoutCredentials(m_url.toStdString())),
                          m_startError));
    if (!m_publisher)
        return local(res::Str::PublishItem, english);
    const fleet::PublishState s = m_publisher->state();
    const QString url = QString::fromStdString(m_publisher->url());
    QString text;
    switch (s.phase) {
    case fleet::PublishState::Phase::WaitingForLaser:
        text = local(res::Str::PublishWaiting, english).arg(url);
        break;
    case fleet::PublishState::Phase::Connecting:
        text = local(res::Str::PublishConnecting, english).arg(url);
        break;
    case fleet::PublishState::Phase::Connected:
        text = local(res::Str::PublishConnected, english).arg(url);
        break;
    case fleet::PublishState::Phase::Retrying:
        text = local(res::Str::PublishRetrying, english).arg(url, QString::fromStdString(s.reason));
        break;
    case fleet::PublishState::Phase::Stopped:
        text = local(res::Str::PublishStopped, english).arg(url);
        break;
    }
    // The count of dropped messages is appended only when it is not zero.
    if (s.dropped)
        text += local(res::Str::PublishDropped, english).arg(s.dropped);
    return local(res::Str::PublishItemState, english).arg(text);
}

// The current URL is proposed only while publishing or after a failed start. Cancel changes
// nothing; an empty URL stops publishing and forgets the remembered one; a malformed URL only
// shows a box; any other is started and remembered even when start() fails on its credentials'
// settings.
void PanelPublishing::choosePublishing()
{
    const std::optional<QString> chosen =
        m_chooseUrl(m_window, local(res::Str::PublishChooseTitle, m_english),
                    local(res::Str::PublishChooseLabel, m_english),
                    m_publisher || !m_startError.isEmpty() ? m_url : QString());
    if (!chosen)
        return;
    if (chosen->isEmpty()) {
        stop();
        config::rememberPublishUrl({});
        return;
    }
    // A URL typed wrongly is the operator's input: said at once, in a box, and nothing changes.
    std::string error;
    if (!fleet::parseBrokerUrl(chosen->toStdString(), error)) {
        fw::BoxRequest request;
        request.parent = m_window;
        request.text = local(res::Str::PublishCannotStart, m_english)
                           .arg(QString::fromStdString(fleet::urlWithoutCredentials(chosen->toStdString())),
                                QString::fromStdString(error));
        request.buttons = fw::BoxButtons::Ok;
        request.icon = fw::BoxIcon::Warning;
        (void)m_boxes.show(request);
        return;
    }
    (void)start(*chosen);
    config::rememberPublishUrl(chosen->toStdString());
}

void PanelPublishing::linkStarted()
{
    // The previous laser's read-out is dropped, so a later start() does not hand it on for a new
    // connection.
    m_linkUp = false;
    m_lastInfo.reset();
    m_record.linkStarted();
}

void PanelPublishing::linkEnded()
{
    // m_lastInfo stays, but with m_linkUp false start() no longer hands it on.
    m_linkUp = false;
    m_record.linkEnded();
    if (m_publisher)
        m_publisher->lineClosed();
}

void PanelPublishing::statusSampled(const protocol::StatusSample& sample)
{
    // The service record is told before the publisher, here and in laserInfoRead.
    m_record.statusSampled(sample);
    if (m_publisher)
        m_publisher->statusSampled(sample);
}

void PanelPublishing::laserInfoRead(const protocol::LaserInfo& info)
{
    m_linkUp = true;
    m_lastInfo = info;
    m_record.laserInfoRead(info);
    if (m_publisher)
        m_publisher->laserInfoRead(info);
}

void PanelPublishing::languageChanged(bool english)
{
    // The publisher is not told; the language serves the chooser and its box.
    m_english = english;
    m_record.languageChanged(english);
}

} // namespace app
