// The service record behind the panel's two system-menu entries: the status recording (a CSV
// file, see record::StatusRecorder) and the trend window with its history. It receives every
// completed status chain from the panel; the history fills from the connect on, so a trend
// window opened later shows what came since.
#pragma once

#include "fw/core/MessageBoxes.h"
#include "panel/ServiceRecordHooks.h"
#include "record/StatusRecorder.h"
#include "record/TrendHistory.h"
#include "res/StringTable.h"
#include "trend/QtTranslations.h"
#include "trend/TrendView.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace trend {

class ServiceRecord : public QObject, public panel::ServiceRecordHooks
{
    Q_OBJECT

public:
    // Asks for the file to record to (title, filter); an empty answer cancels.
    using FileChooser = std::function<QString(QWidget* parent, const QString& title, const QString& filter)>;

    // `window` owns the boxes and the trend window (the panel).
    ServiceRecord(QWidget* window, fw::MessageBoxes& boxes);
    ~ServiceRecord() override;

    // Starts recording to `path`; a path that cannot be recorded to gets a box saying why,
    // and false.
    bool startRecording(const QString& path);
    void stopRecording();
    [[nodiscard]] QString recordingPath() const;

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Where trend windows come from; by default the trend window module at its installed place.
    void setTrendViewFactory(TrendViewFactory factory) { m_makeTrendView = std::move(factory); }
    // The trend window while it is open, else nullptr.
    [[nodiscard]] QWidget* trendWindow() const;
    [[nodiscard]] const record::TrendHistory& history() const { return m_history; }

    // ServiceRecordHooks
    void linkStarted() override;
    void statusSampled(const protocol::StatusSample& sample) override;
    void laserInfoRead(const protocol::LaserInfo& info) override;
    void languageChanged(bool english) override;
    [[nodiscard]] bool isRecording() const override { return m_recorder.isOpen(); }
    void toggleRecording() override;
    void showTrend() override;

private:
    void warn(const QString& text);
    [[nodiscard]] QString text(res::Str id) const;

    QWidget* m_window;
    fw::MessageBoxes& m_boxes;
    FileChooser m_chooseFile;
    record::StatusRecorder m_recorder;
    record::TrendHistory m_history;
    [[nodiscard]] TrendView* openTrendView() const;

    TrendViewFactory m_makeTrendView;
    QPointer<QWidget> m_trendWindow;
    TrendView* m_trendView = nullptr; // the same window, valid while m_trendWindow is
    QtTranslations m_qtTranslations;
    bool m_english = false;
};

} // namespace trend
