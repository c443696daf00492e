#include "app/FleetLauncher.h"

#include "fleet/view/FleetTrends.h"

#include <QUrl>

namespace app {

namespace {

// mqtt://host[:port] and mqtts://host[:port]; nothing else (a path or a login in the URL
// would be silently ignored, so it is refused).
std::optional<fleet::FleetBroker> brokerOf(const QString& text, QString& error)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("mqtt") && scheme != QLatin1String("mqtts")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment()) {
        error =
            QStringLiteral("'%1' is not a broker URL (mqtt://host[:port] or mqtts://host[:port])").arg(text);
        return std::nullopt;
    }
    fleet::FleetBroker broker;
    broker.tls = scheme == QLatin1String("mqtts");
    broker.host = url.host().toStdString();
    broker.port = url.port(broker.tls ? 8883 : 1883);
    return broker;
}

} // namespace

FleetLauncher::FleetLauncher(QWidget* panel, fw::MessageBoxes& boxes, QString url, fw::Clock& clock)
    : m_panel(panel), m_boxes(boxes),
      m_url(url.isEmpty() ? QString::fromLatin1(kDefaultUrl) : std::move(url)), m_clock(clock)
{
}

FleetLauncher::~FleetLauncher()
{
    delete m_window;
}

void FleetLauncher::showFleet()
{
    if (!m_window) {
        QString error;
        const std::optional<fleet::FleetBroker> broker = brokerOf(m_url, error);
        if (!broker) {
            fw::BoxRequest request;
            request.parent = m_panel;
            request.text = error;
            request.buttons = fw::BoxButtons::Ok;
            request.icon = fw::BoxIcon::Warning;
            (void)m_boxes.show(request);
            return;
        }
        // A window of its own that closes with the panel.
        m_window = new fleet::FleetWindow(*broker, m_clock, m_panel);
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
