// The application object: runs the panel as a modal dialog and ends the program when the
// panel closes. One exists for the life of the process.
#pragma once

#include <QString>
#include <QStringList>

namespace app {

class CTrelmoApp
{
public:
    // Shows the panel until it is closed; always false: there is no message loop of the
    // application's own after it.
    bool InitInstance();

    // Asked for on the command line: record the status to this file from the start (empty: no),
    // and open the trend window beside the panel.
    QString m_strRecordPath;
    bool m_bShowTrend = false;
    // Asked for on the command line: open the fleet window reading this broker (empty: the default).
    bool m_bShowFleet = false;
    QString m_strFleetUrl;
    // Publish to this broker for this run (empty: the remembered one, if any), under this prefix.
    QString m_strPublishUrl;
    QString m_strTopicPrefix = QStringLiteral("trelmo/");
    QStringList m_fleetPrefixes;
    int m_fleetMaxLasers = 5000;
    int m_fleetForgetHours = 24; // where the fleet window reads; the publishing prefix when empty
};

extern CTrelmoApp theApp;

} // namespace app
