#include "app/CTrelmoApp.h"
#include "app/FleetLauncher.h"
#include "app/PanelPublishing.h"
#include "config/RememberedChoices.h"
#include "fw/core/TerminationSignals.h"
#include "fw/widgets/AfterFirstPaint.h"
#include "panel/CTrelmoDlg.h"
#include "res/Pictures.h"
#include "res/resource.h"
#include "trend/ServiceRecord.h"

#include <QApplication>
#include <QTimer>

namespace app {

CTrelmoApp theApp;

bool CTrelmoApp::InitInstance()
{
    {
        panel::CTrelmoDlg dlg;
        // Every window's icon, once the panel has shown itself (reading the picture's file
        // would delay it), or half a second after start for a panel started minimised.
        fw::afterFirstPaint(
            &dlg, [] { QApplication::setWindowIcon(res::loadPicture(IDR_MAINFRAME).icon); },
            fw::kLookAtTheLatest);
        trend::ServiceRecord record(&dlg, dlg.messageBoxes());
        // Publishing sees every hand-out on its way to the service record.
        PanelPublishing publishing(
            &dlg, dlg.messageBoxes(), record, [&dlg] { dlg.RefreshPublishItem(); },
            m_strTopicPrefix.toStdString());
        dlg.SetServiceRecord(&publishing);
        dlg.SetPublishing(&publishing);
        std::vector<std::string> fleetPrefixes;
        for (const QString& prefix : m_fleetPrefixes)
            fleetPrefixes.push_back(prefix.toStdString());
        if (fleetPrefixes.empty())
            fleetPrefixes.push_back(m_strTopicPrefix.toStdString());
        const fleet::FleetModel::Limits limits{static_cast<std::int64_t>(m_fleetForgetHours) * 3600 * 1000,
                                               static_cast<std::size_t>(m_fleetMaxLasers)};
        FleetLauncher fleet(&dlg, dlg.messageBoxes(), m_strFleetUrl, fw::systemClock(), fleetPrefixes,
                            limits);
        dlg.SetFleet(&fleet);
        const QString publishUrl = !m_strPublishUrl.isEmpty()
                                       ? m_strPublishUrl
                                       : QString::fromStdString(config::publishUrl().value_or(""));
        if (!publishUrl.isEmpty())
            (void)publishing.start(publishUrl); // a failure is told by the menu entry
        // Once the panel runs, so that a box about the recording file has its window.
        QTimer::singleShot(0, &record, [this, &record] {
            if (!m_strRecordPath.isEmpty())
                (void)record.startRecording(m_strRecordPath);
            if (m_bShowTrend)
                record.showTrend();
        });
        if (m_bShowFleet)
            QTimer::singleShot(0, &fleet, [&fleet] { fleet.showFleet(); });
        // SIGTERM, SIGINT and SIGHUP close the panel as its close box does: a connected panel
        // disconnects first (emission off, port and lock released).
        const fw::TerminationSignals closeOnSignal([&dlg](int) { dlg.CloseOnRequest(); });
        dlg.doModal(); // the end code is not examined
        dlg.SetPublishing(nullptr);
        dlg.SetServiceRecord(nullptr);
        dlg.SetFleet(nullptr);
    }
    return false;
}

} // namespace app
