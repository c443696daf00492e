// The trend window: a window of its own, not modal, that plots the last 1, 10 or 60 minutes of
// the laser's readings and lists the alarm changes beside the plot. It only reads the trend
// history, which fills whether or not the window is open (from the panel or from any other
// source of samples); redraws are spaced out and incremental, so that a window left open
// costs the polling panel little.
#pragma once

#include "record/TrendHistory.h"
#include "trend/AlarmChangesModel.h"
#include "trend/TrendCharts.h"
#include "trend/TrendView.h"

#include <QTimer>
#include <QWidget>

#include <chrono>

class QComboBox;
class QLabel;
class QTreeView;

namespace trend {

inline constexpr int kSpanMinutes[] = {1, 10, 60};

class TrendWindow : public QWidget, public TrendView
{
    Q_OBJECT

public:
    // Shortest time between two redraws while samples arrive; on a long span, the time a pixel
    // column stands for, since a redraw sooner would move nothing.
    static constexpr int kRedrawSpacingMs = 1000;
    static constexpr int kLongestRedrawSpacingMs = 10000;

    TrendWindow(const record::TrendHistory& history, QWidget* parent = nullptr);

    // TrendView
    [[nodiscard]] QWidget* widget() override { return this; }
    // A new sample is in the history: redraws soon (at once if the last redraw is old enough).
    void historyChanged() override;
    // Redraws now from the history.
    void redraw() override;
    void setEnglish(bool english) override;
    void setSpan(std::chrono::minutes span);
    // Moves the window beside `panel`, on the screen the panel is on.
    void placeBeside(const QWidget& panel) override;
    // Moves the window beside a panel of frame `panelFrame` on a screen of area `screenArea`,
    // its own frame (the inside and `decoration`) within that area.
    void placeBeside(const QRect& panelFrame, const QRect& screenArea, const QMargins& decoration = {});

    [[nodiscard]] std::chrono::minutes span() const { return m_span; }
    [[nodiscard]] TrendCharts& charts() { return m_charts; }
    [[nodiscard]] QTreeView* alarmList() const { return m_alarmList; }
    [[nodiscard]] AlarmChangesModel& alarmModel() { return m_alarmModel; }
    [[nodiscard]] QComboBox* spanChoice() const { return m_spanChoice; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitAlarmList();

    const record::TrendHistory& m_history;
    TrendCharts m_charts;
    AlarmChangesModel m_alarmModel;
    QLabel* m_spanLabel = nullptr;
    QComboBox* m_spanChoice = nullptr;
    QTreeView* m_alarmList = nullptr;
    QTimer m_redrawTimer;
    std::chrono::minutes m_span{10};
    bool m_english = false;
};

// Trend windows made by the program itself, for tests and benches that link the window rather
// than load its module.
inline TrendViewFactory linkedTrendWindows()
{
    return [](const record::TrendHistory& history, QWidget* parent, QString& /*error*/) -> TrendView* {
        return new TrendWindow(history, parent);
    };
}

} // namespace trend
