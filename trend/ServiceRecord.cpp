#include "trend/ServiceRecord.h"

#include "trend/LocalText.h"
#include "trend/SystemReason.h"
#include "trend/TrendWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QTimer>

#include <filesystem>

namespace trend {

namespace {

constexpr const char* kSuggestedFileName = "trelmo-status.csv";

QString chooseWithDialog(QWidget* parent, const QString& title, const QString& filter)
{
    // Choosing a recording appends to it: the dialog must not ask whether to overwrite.
    const QString suggested = QDir::home().filePath(QString::fromLatin1(kSuggestedFileName));
    return QFileDialog::getSaveFileName(parent, title, suggested, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

ServiceRecord::ServiceRecord(QWidget* window, fw::MessageBoxes& boxes)
    : m_window(window), m_boxes(boxes), m_chooseFile(chooseWithDialog)
{
    // The panel starts in Chinese; it says so again only when the operator switches.
    (void)m_qtTranslations.follow(m_english);
}

ServiceRecord::~ServiceRecord()
{
    // The window shows this object's history: it goes first, whoever else owns it.
    delete m_trendWindow;
}

bool ServiceRecord::startRecording(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const record::OpenResult opened = m_recorder.open(toPath(path));
    switch (opened.status) {
    case record::OpenStatus::Created:
    case record::OpenStatus::Appended:
        return true;
    case record::OpenStatus::OtherHeader:
        warn(text(res::Str::RecordOtherHeader).arg(shown));
        return false;
    case record::OpenStatus::NotRegular:
        warn(text(res::Str::RecordNotRegular).arg(shown));
        return false;
    case record::OpenStatus::CannotOpen:
        warn(text(res::Str::RecordCannotOpen)
                 .arg(shown, systemReason(opened.error, opened.reason, m_english)));
        return false;
    }
    return false;
}

void ServiceRecord::stopRecording()
{
    m_recorder.close();
}

QString ServiceRecord::recordingPath() const
{
    if (!m_recorder.isOpen())
        return {};
    return QString::fromStdU16String(m_recorder.path().u16string());
}

TrendWindow* ServiceRecord::trendWindow() const
{
    return m_trendWindow;
}

void ServiceRecord::linkStarted()
{
    m_history.clear();
    if (m_trendWindow)
        m_trendWindow->redraw();
}

void ServiceRecord::statusSampled(const protocol::StatusSample& sample)
{
    m_history.add(sample);
    if (m_trendWindow)
        m_trendWindow->historyChanged();
    if (!m_recorder.isOpen() || m_recorder.write(sample))
        return;
    // The sample arrives while the panel handles a received byte: the box waits until that
    // handling is over, so that the link goes on meanwhile.
    const QString message =
        text(res::Str::RecordWriteFailed)
            .arg(QDir::toNativeSeparators(QString::fromStdU16String(m_recorder.path().u16string())),
                 systemReason(m_recorder.lastErrorNumber(), m_recorder.lastError(), m_english));
    QTimer::singleShot(0, this, [this, message] { warn(message); });
}

void ServiceRecord::laserInfoRead(const protocol::LaserInfo& /*info*/)
{
    // The recording and the trend hold status samples only; the read-out is for other consumers.
}

void ServiceRecord::languageChanged(bool english)
{
    m_english = english;
    (void)m_qtTranslations.follow(english); // without the catalogue Qt's texts stay English
    if (m_trendWindow)
        m_trendWindow->setEnglish(english);
}

void ServiceRecord::toggleRecording()
{
    if (m_recorder.isOpen()) {
        stopRecording();
        return;
    }
    const QString path =
        m_chooseFile(m_window, text(res::Str::RecordChooseTitle), text(res::Str::RecordFileFilter));
    if (!path.isEmpty())
        (void)startRecording(path);
}

void ServiceRecord::showTrend()
{
    if (!m_trendWindow) {
        // A child window of the panel: usable while the panel runs modally, closed with it.
        m_trendWindow = new TrendWindow(m_history, m_window);
        m_trendWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_trendWindow->setEnglish(m_english);
        if (m_window)
            m_trendWindow->placeBeside(*m_window);
    }
    m_trendWindow->show();
    m_trendWindow->raise();
    m_trendWindow->activateWindow();
}

void ServiceRecord::warn(const QString& message)
{
    fw::BoxRequest request;
    request.parent = m_window;
    request.text = message;
    request.buttons = fw::BoxButtons::Ok;
    request.icon = fw::BoxIcon::Warning;
    request.buttonTexts = fw::boxButtonTexts(); // the panel's words for its buttons
    (void)m_boxes.show(request);
}

QString ServiceRecord::text(res::Str id) const
{
    return localText(id, m_english);
}

} // namespace trend
