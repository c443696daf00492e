/*
 * Keeps at most one trend window per serial in m_windows, built on demand through the view factory
 * from the history that the fleet model keeps. The model's listeners drive the windows: a grown
 * history redraws that laser's open window, and a forgotten laser's window is deleted. The fleet
 * window's signals open windows and switch their language.
 */
#include "fleet/view/FleetTrends.h"

#include "fleet/view/FleetWindow.h"
#include "trend/TrendWindowLoader.h"

#include <QMessageBox>

namespace fleet {

FleetTrends::FleetTrends(FleetWindow& window, trend::TrendViewFactory makeView)
    : QObject(&window), m_fleet(window),
      m_makeView(makeView ? std::move(makeView) : trend::trendModuleFactory(trend::installedTrendModule()))
{
    connect(&window, &FleetWindow::trendRequested, this, &FleetTrends::show);
    connect(&window, &FleetWindow::languageChanged, this, &FleetTrends::setEnglish);
    window.model().setHistoryListener([this](const QString& serial) { historyGrew(serial); });
    // A forgotten laser's history goes: its window first.
    window.model().setForgetListener(
        [this](const QString& serial) { delete m_windows.take(serial).widget.data(); });
}

FleetTrends::~FleetTrends()
{
    // Both listeners capture this; they are emptied here so that the model never calls into a
    // destroyed FleetTrends.
    m_fleet.model().setHistoryListener({});
    m_fleet.model().setForgetListener({});
    // The windows show histories that the fleet window owns: they go first.
    for (const Open& open : std::as_const(m_windows))
        delete open.widget.data();
}

void FleetTrends::show(const QString& serial)
{
    // operator[] inserts an empty entry for a new serial, and each early return below removes it
    // again. A closed window leaves its entry with a null widget, which the next show() fills
    // anew.
    Open& open = m_windows[serial];
    if (!open.widget) {
        const record::TrendHistory* history = m_fleet.model().history(serial);
        if (!history) {
            m_windows.remove(serial);
            return;
        }
        // A child window of the fleet window, closed with it.
        QString error;
        trend::TrendView* view = m_makeView(*history, &m_fleet, error);
        if (!view) {
            m_windows.remove(serial);
            QMessageBox::warning(&m_fleet, m_fleet.windowTitle(), error);
            return;
        }
        open = {view->widget(), view};
        // Closing deletes the window, and the QPointer then turns null, which is what window() and
        // setEnglish() test.
        open.widget->setAttribute(Qt::WA_DeleteOnClose);
        view->setEnglish(m_fleet.english());
        title(*open.widget, serial);
    }
    open.widget->show();
    open.widget->raise();
    open.widget->activateWindow();
}

void FleetTrends::setEnglish(bool english)
{
    // Entries whose window was closed are skipped; their view may no longer exist.
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        if (!it.value().widget)
            continue;
        it.value().view->setEnglish(english);
        title(*it.value().widget, it.key());
    }
}

trend::TrendView* FleetTrends::window(const QString& serial) const
{
    // value() gives an empty Open for an unknown serial, so null comes back for it as for a closed
    // window.
    const Open open = m_windows.value(serial);
    return open.widget ? open.view : nullptr;
}

void FleetTrends::historyGrew(const QString& serial)
{
    if (trend::TrendView* view = window(serial))
        view->historyChanged();
}

void FleetTrends::title(QWidget& window, const QString& serial) const
{
    // The trend window names itself; the serial tells which laser it plots.
    window.setWindowTitle(window.windowTitle() + QStringLiteral(" · ") + serial);
}

} // namespace fleet
