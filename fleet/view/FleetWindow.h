// The fleet window: one table row per laser that publishes to the broker, read-only by design
// (nothing here sends anything to a laser). The subscription delivers messages as they come;
// the window takes them in and redraws the table soon after the first of a burst arrives (kSoonMs
// later, so that a burst is one wake-up of the window thread and one redraw), and on a beat of
// kRedrawMs for the ages and the greying of silent lasers.
#pragma once

#include "fleet/view/FleetModel.h"
#include "fleet/view/FleetSubscriber.h"
#include "fw/core/Clock.h"

#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QTableView;

namespace fleet {

class FleetWindow : public QWidget, private fw::TimerClient
{
    Q_OBJECT

public:
    static constexpr int kRedrawMs = 500;
    static constexpr int kSoonMs = 40;

    FleetWindow(BrokerSettings broker, SitePrefixes prefixes, fw::Clock& clock, QWidget* parent = nullptr,
                FleetModel::Limits limits = {});
    // One prefix without '+', as normalisedTopicPrefix made it.
    FleetWindow(BrokerSettings broker, std::string topicPrefix, fw::Clock& clock, QWidget* parent = nullptr);
    ~FleetWindow() override;

    // Connects to the broker; the window shows the state of the connection from then on.
    void start();
    void setEnglish(bool english);

    [[nodiscard]] FleetModel& model() { return m_model; }
    [[nodiscard]] FleetSubscriber& subscriber() { return m_subscriber; }
    [[nodiscard]] QTableView* table() const { return m_table; }
    [[nodiscard]] QLabel* stateLine() const { return m_stateLine; }
    [[nodiscard]] bool english() const { return m_english; }

signals:
    // The operator asked for a laser's trend (double click, or Enter on its row).
    void trendRequested(const QString& serial);
    void languageChanged(bool english);

private:
    void timerTicked(int id) override;
    void newsArrived();
    void showState();
    [[nodiscard]] QString reasonText() const;
    void sizeColumns();
    void fitColumns();
    [[nodiscard]] int tableRoom() const;
    void resizeEvent(QResizeEvent* event) override;
    [[nodiscard]] QString brokerName() const;

    fw::Clock& m_clock;
    FleetSubscriber m_subscriber;
    FleetModel m_model;
    QLabel* m_stateLine = nullptr;
    QTableView* m_table = nullptr;
    bool m_english = false;
    bool m_redrawDue = false;
    std::int64_t m_newsAtMs = 0;      // when the messages waiting began to come
    std::vector<int> m_naturalWidths; // of each column, as its header asks
};

} // namespace fleet
