// Publishing from the panel (trelmo --publish URL, or the system menu's "发布到…" / "Publish
// to…"): stands between the panel and its service record, hands every status chain, read-out
// and end of the line on to the publisher as well, and keeps the menu entry's text up to date
// with the state of publishing. The publisher runs on threads of its own: the panel's polling
// only ever appends to its bounded queue.
#pragma once

#include "fleet/publish/Publisher.h"
#include "fw/core/MessageBoxes.h"
#include "panel/PublishHooks.h"
#include "panel/ServiceRecordHooks.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace app {

class PanelPublishing : public QObject, public panel::PublishHooks, public panel::ServiceRecordHooks
{
    Q_OBJECT

public:
    // Asks for the broker's URL (title, label, the current one); nothing when cancelled.
    using UrlChooser = std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                                            const QString& label, const QString& current)>;

    // `record` gets every hand-out too; `refreshItem` redraws the menu entry (on the window thread).
    PanelPublishing(QWidget* window, fw::MessageBoxes& boxes, panel::ServiceRecordHooks& record,
                    std::function<void()> refreshItem, std::string topicPrefix = "trelmo/");
    ~PanelPublishing() override;

    // Starts publishing to `url` (replacing any earlier broker); false, with the reason in the
    // menu entry, when the URL or the credentials' settings cannot be used.
    bool start(const QString& url);
    void stop();
    [[nodiscard]] bool isPublishing() const { return m_publisher != nullptr; }
    [[nodiscard]] std::optional<fleet::PublishState> state() const;

    void setUrlChooser(UrlChooser chooser) { m_chooseUrl = std::move(chooser); }

    // PublishHooks
    [[nodiscard]] QString publishItemText(bool english) const override;
    void choosePublishing() override;

    // ServiceRecordHooks: handed on to the service record, and to the publisher.
    void linkStarted() override;
    void linkEnded() override;
    void statusSampled(const protocol::StatusSample& sample) override;
    void laserInfoRead(const protocol::LaserInfo& info) override;
    void languageChanged(bool english) override;
    [[nodiscard]] bool isRecording() const override { return m_record.isRecording(); }
    void toggleRecording() override { m_record.toggleRecording(); }
    void showTrend() override { m_record.showTrend(); }

private:
    QWidget* m_window;
    fw::MessageBoxes& m_boxes;
    panel::ServiceRecordHooks& m_record;
    std::function<void()> m_refreshItem;
    std::string m_topicPrefix;
    UrlChooser m_chooseUrl;
    bool m_english = false;

    std::unique_ptr<fleet::Publisher> m_publisher;
    QString m_url;         // as given
    QString m_startError;  // why the last start failed; empty when it did not
    bool m_linkUp = false; // a read-out since the last connect, and the line still held
    std::optional<protocol::LaserInfo> m_lastInfo;
    std::shared_ptr<std::atomic<bool>> m_refreshPending = std::make_shared<std::atomic<bool>>(false);
};

} // namespace app
