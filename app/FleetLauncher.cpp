#include "app/FleetLauncher.h"

#include "config/Environment.h"
#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/view/FleetTrends.h"
#include "res/StringTable.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace app {

namespace {

QString localText(res::Str id, bool english)
{
    return QString::fromUtf8(res::text(id, english));
}

// Why the password file named in the environment cannot be read, in the panel's language;
// empty when there is none or it can be read. Its content is never part of it.
QString unreadablePasswordFile(bool english)
{
    const std::optional<std::string> file = config::environmentVariable("TRELMO_MQTT_PASSWORD_FILE");
    if (!file || file->empty())
        return {};
    errno = 0;
    if (std::ifstream(*file, std::ios::binary))
        return {};
    const int error = errno;
    QString why = QString::fromLocal8Bit(std::strerror(error));
    if (error == ENOENT)
        why = localText(res::Str::FleetFileMissing, english);
    else if (error == EACCES)
        why = localText(res::Str::FleetFileNoAccess, english);
    return localText(res::Str::FleetPasswordFileUnreadable, english).arg(QString::fromStdString(*file), why);
}

} // namespace

FleetLauncher::FleetLauncher(QWidget* panel, fw::MessageBoxes& boxes, QString url, fw::Clock& clock,
                             std::vector<std::string> prefixes, fleet::FleetModel::Limits limits)
    : m_panel(panel), m_boxes(boxes),
      m_url(url.isEmpty() ? QString::fromLatin1(kDefaultUrl) : std::move(url)), m_clock(clock),
      m_prefixes(std::move(prefixes)), m_limits(limits)
{
}

FleetLauncher::~FleetLauncher()
{
    delete m_window;
}

void FleetLauncher::showFleet()
{
    if (!m_window) {
        // The same URL forms and the same credentials from the environment as for publishing.
        std::string error;
        std::optional<fleet::BrokerSettings> broker = fleet::brokerSettings(m_url.toStdString(), error);
        if (!broker) {
            // Said in the panel's language, where it can; the URL shown without credentials.
            QString why = fleet::parseBrokerUrl(m_url.toStdString(), error)
                              ? unreadablePasswordFile(m_english)
                              : QString();
            if (why.isEmpty())
                why = QString::fromStdString(error);
            fw::BoxRequest request;
            request.parent = m_panel;
            request.text =
                localText(res::Str::FleetBrokerUnusable, m_english)
                    .arg(QString::fromStdString(fleet::urlWithoutCredentials(m_url.toStdString())), why);
            request.buttons = fw::BoxButtons::Ok;
            request.icon = fw::BoxIcon::Warning;
            (void)m_boxes.show(request);
            return;
        }
        // A window of its own that closes with the panel.
        const std::optional<fleet::SitePrefixes> prefixes = fleet::SitePrefixes::parse(m_prefixes);
        m_window = new fleet::FleetWindow(
            std::move(*broker),
            prefixes.value_or(fleet::SitePrefixes::single(std::string(fleet::kDefaultTopicPrefix))), m_clock,
            m_panel, m_limits);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        new fleet::FleetTrends(*m_window);
        m_window->setEnglish(m_english);
        m_window->start();
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void FleetLauncher::languageChanged(bool english)
{
    m_english = english;
    if (m_window)
        m_window->setEnglish(english);
}

} // namespace app
