#include "fleet/view/FleetTrends.h"

#include "fleet/view/FleetWindow.h"
#include "trend/TrendWindow.h"

namespace fleet {

FleetTrends::FleetTrends(FleetWindow& window) : QObject(&window), m_fleet(window)
{
    connect(&window, &FleetWindow::trendRequested, this, &FleetTrends::show);
    connect(&window, &FleetWindow::languageChanged, this, &FleetTrends::setEnglish);
    window.model().setHistoryListener([this](const QString& serial) { historyGrew(serial); });
}

FleetTrends::~FleetTrends()
{
    m_fleet.model().setHistoryListener({});
    // The windows show histories that the fleet window owns: they go first.
    for (const QPointer<trend::TrendWindow>& window : std::as_const(m_windows))
        delete window.data();
}

void FleetTrends::show(const QString& serial)
{
    QPointer<trend::TrendWindow>& window = m_windows[serial];
    if (!window) {
        const record::TrendHistory* history = m_fleet.model().history(serial);
        if (!history) {
            m_windows.remove(serial);
            return;
        }
        // A child window of the fleet window, closed with it.
        window = new trend::TrendWindow(*history, &m_fleet);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setEnglish(m_fleet.english());
        title(*window, serial);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void FleetTrends::setEnglish(bool english)
{
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (!it.value())
            continue;
        it.value()->setEnglish(english);
        title(*it.value(), it.key());
    }
}

trend::TrendWindow* FleetTrends::window(const QString& serial) const
{
    return m_windows.value(serial);
}

void FleetTrends::historyGrew(const QString& serial)
{
    if (trend::TrendWindow* window = m_windows.value(serial))
        window->historyChanged();
}

void FleetTrends::title(trend::TrendWindow& window, const QString& serial) const
{
    // The trend window names itself; the serial tells which laser it plots.
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" · ") + serial);
}

} // namespace fleet
