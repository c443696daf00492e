// The trend windows opened from the fleet table, one per laser at most: each plots the history
// that the fleet window keeps for that laser from its status messages, and redraws as the
// history grows. They follow the fleet window's language and close with it.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace trend {
class TrendWindow;
}

namespace fleet {

class FleetWindow;

class FleetTrends : public QObject
{
    Q_OBJECT

public:
    explicit FleetTrends(FleetWindow& window);
    ~FleetTrends() override;

    // Opens (or raises) the trend window of `serial`; an unknown serial opens nothing.
    void show(const QString& serial);
    void setEnglish(bool english);
    [[nodiscard]] trend::TrendWindow* window(const QString& serial) const;

private:
    void historyGrew(const QString& serial);
    void title(trend::TrendWindow& window, const QString& serial) const;

    FleetWindow& m_fleet;
    QHash<QString, QPointer<trend::TrendWindow>> m_windows;
};

} // namespace fleet
