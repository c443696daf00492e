// Opens the fleet window for the panel: from its system-menu entry or from --fleet at start. One
// fleet window at most, a window of its own beside the panel, reading the broker given on the
// command line (mqtt://localhost when none was), with the credentials and CA file from the
// environment as for publishing.
#pragma once

#include "fleet/mqtt/Topics.h"
#include "fleet/view/FleetWindow.h"
#include "fw/core/Clock.h"
#include "fw/core/MessageBoxes.h"
#include "panel/FleetHooks.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace app {

class FleetLauncher : public QObject, public panel::FleetHooks
{
    Q_OBJECT

public:
    static constexpr const char* kDefaultUrl = "mqtt://localhost";

    // `prefixes` as fleet::SitePrefixes takes them (the command line has checked them).
    FleetLauncher(QWidget* panel, fw::MessageBoxes& boxes, QString url, fw::Clock& clock,
                  std::vector<std::string> prefixes = {std::string(fleet::kDefaultTopicPrefix)},
                  fleet::FleetModel::Limits limits = {});
    ~FleetLauncher() override;

    // FleetHooks
    void showFleet() override;
    void languageChanged(bool english) override;

    [[nodiscard]] fleet::FleetWindow* window() const { return m_window; }

private:
    QWidget* m_panel;
    fw::MessageBoxes& m_boxes;
    QString m_url;
    fw::Clock& m_clock;
    std::vector<std::string> m_prefixes;
    fleet::FleetModel::Limits m_limits;
    QPointer<fleet::FleetWindow> m_window;
    bool m_english = false;
};

} // namespace app
