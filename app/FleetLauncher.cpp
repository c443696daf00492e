#include "app/FleetLauncher.h"

#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/view/FleetTrends.h"

namespace app {

FleetLauncher::FleetLauncher(QWidget* panel, fw::MessageBoxes& boxes, QString url, fw::Clock& clock,
                             std::string topicPrefix)
    : m_panel(panel), m_boxes(boxes),
      m_url(url.isEmpty() ? QString::fromLatin1(kDefaultUrl) : std::move(url)), m_clock(clock),
      m_topicPrefix(std::move(topicPrefix))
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
            fw::BoxRequest request;
            request.parent = m_panel;
            request.text = QStringLiteral("The fleet's broker '%1' cannot be used: %2.")
                               .arg(QString::fromStdString(fleet::urlWithoutCredentials(m_url.toStdString())),
                                    QString::fromStdString(error));
            request.buttons = fw::BoxButtons::Ok;
            request.icon = fw::BoxIcon::Warning;
            (void)m_boxes.show(request);
            return;
        }
        // A window of its own that closes with the panel.
        m_window = new fleet::FleetWindow(std::move(*broker), m_topicPrefix, m_clock, m_panel);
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
