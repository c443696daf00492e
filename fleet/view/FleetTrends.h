// The trend windows opened from the fleet table, one per laser at most: each plots the history
// that the fleet window keeps for that laser from its status messages, and redraws as the
// history grows. They follow the fleet window's language and close with it.
#pragma once

#include "trend/TrendView.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

namespace fleet {

class FleetWindow;

class FleetTrends : public QObject
{
    Q_OBJECT

public:
    // The windows come from `makeView`; by default from the trend window module, loaded (with
    // Qt Charts) when the first one opens, as the panel's own trend window is.
    explicit FleetTrends(FleetWindow& window, trend::TrendViewFactory makeView = {});
    ~FleetTrends() override;

    // Opens (or raises) the trend window of `serial`; an unknown serial opens nothing.
    void show(const QString& serial);
    void setEnglish(bool english);
    [[nodiscard]] trend::TrendView* window(const QString& serial) const;

private:
    // A window and its view: the view is valid while the widget lives.
    struct Open
    {
        QPointer<QWidget> widget;
        trend::TrendView* view = nullptr;
    };

    void historyGrew(const QString& serial);
    void title(QWidget& window, const QString& serial) const;

    FleetWindow& m_fleet;
    trend::TrendViewFactory m_makeView;
    QHash<QString, Open> m_windows;
};

} // namespace fleet
