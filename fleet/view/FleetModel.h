// The fleet table: one row per laser, keyed by its site and serial number. Messages change the
// lasers at once, but the view hears of it only at redraw(), which the window calls soon after a
// batch of messages and on its beat for the ages: then new lasers are inserted, forgotten ones
// removed, lasers whose alarm state changed move (a raised alarm sorts first, then by site and
// serial number), and only the rows whose shown values changed are announced to the view.
//
// What is shown is what is known: a laser is shown live (green) only while it is online and its
// publisher sends status; a retained status is its last known value, with its age by its own
// time. Whatever arrives, the table is bounded: at most maxLasers rows (the others are counted,
// not kept), a laser silent for forgetAfterMs is forgotten, and a laser's trend grows with its
// samples up to its ten minutes.
#pragma once

#include "fleet/view/FleetSubscriber.h"
#include "record/TrendHistory.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace fleet {

struct AgeStep;

class FleetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int
    {
        OnlineColumn,
        SerialColumn,
        SiteColumn, // hidden unless the window reads several sites
        PowerColumn,
        PulseWidthColumn,
        PrrColumn,
        BoardTempColumn,
        PumpTempColumn,
        FirstAlarmColumn,
        AgeColumn = FirstAlarmColumn + protocol::kAlarmCount,
        ColumnCount,
    };

    // A laser that has sent no status for longer than this is shown greyed.
    static constexpr std::int64_t kSilentMs = 5000;
    // A status that the broker did not keep is live news unless its own time is further behind
    // the window's clock than this (a replayed or stale sample); within it, clocks may differ.
    static constexpr std::int64_t kClockToleranceMs = 60'000;
    // Each laser's trend: 10 minutes at two samples a second, about 125 kB a laser once full.
    static constexpr std::size_t kHistorySamples = 1200;
    static constexpr std::size_t kHistoryChanges = 600;

    struct Limits
    {
        std::int64_t forgetAfterMs = 24LL * 60 * 60 * 1000;
        std::size_t maxLasers = 5000;
    };

    explicit FleetModel(QObject* parent = nullptr) : FleetModel(Limits{}, parent) {}
    explicit FleetModel(Limits limits, QObject* parent = nullptr);
    ~FleetModel() override;

    // Takes a batch of messages; nothing is shown before the next redraw(). True when it changed
    // something to show.
    bool apply(std::vector<FleetUpdate>& updates, std::int64_t nowMs);
    // Brings the view up to date at `nowMs` (greying and ages are judged at that time).
    void redraw(std::int64_t nowMs);
    void setEnglish(bool english);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A laser's id: its serial number as its topic has it, after its site and a '/' when the
    // window reads several sites ("hall2/LSR2026A0042").
    [[nodiscard]] QString serialAt(int row) const;
    [[nodiscard]] int rowOf(const QString& id) const; // -1 when not shown
    [[nodiscard]] bool isGreyed(int row) const;
    // The laser's trend history, filled from its status messages; nullptr for an unknown laser.
    [[nodiscard]] const record::TrendHistory* history(const QString& id) const;

    // Called at each redraw with the id of every laser whose history grew since the last one.
    void setHistoryListener(std::function<void(const QString& id)> listener)
    {
        m_historyListener = std::move(listener);
    }
    // Called with the id of a laser about to be forgotten (its history goes with it).
    void setForgetListener(std::function<void(const QString& id)> listener)
    {
        m_forgetListener = std::move(listener);
    }
    [[nodiscard]] const Limits& limits() const { return m_limits; }
    // Lasers not kept because maxLasers were (counted once each, as far as it can tell), and
    // lasers forgotten after their silence.
    [[nodiscard]] std::uint64_t turnedAway() const { return m_turnedAway.size(); }
    [[nodiscard]] std::uint64_t forgotten() const { return m_forgotten; }
    // Rows announced as changed by all redraws so far (the view repaints only those).
    [[nodiscard]] std::uint64_t rowsAnnounced() const { return m_rowsAnnounced; }
    // For the bench: the sample times of the status messages that redraws put in the table, each
    // with the row it was put in.
    struct ShownSample
    {
        protocol::SampleClock::time_point time;
        int row;
    };
    void keepShownSampleTimes(bool keep) { m_keepShownTimes = keep; }
    [[nodiscard]] std::vector<ShownSample> takeShownSampleTimes();

private:
    struct Laser;

    void insertNewLasers();
    void forgetSilentLasers(std::int64_t nowMs);
    void turnAway(const std::string& key, std::int64_t nowMs);
    void moveIfAlarmChanged(Laser& laser);
    [[nodiscard]] int indexOf(const Laser& laser) const;
    [[nodiscard]] int sortedPosition(const Laser& laser) const;
    [[nodiscard]] static AgeStep ageStep(const Laser& laser, std::int64_t nowMs);
    [[nodiscard]] QString ageText(const AgeStep& step) const;
    [[nodiscard]] QVariant cellText(const Laser& laser, int column) const;
    [[nodiscard]] QVariant cellName(const Laser& laser, int column) const;
    [[nodiscard]] QVariant cellLamp(const Laser& laser, int column) const;
    [[nodiscard]] QString text(int id) const;
    [[nodiscard]] QString alarmCaption(int alarm) const;
    [[nodiscard]] bool siteDown(const Laser& laser) const;

    Limits m_limits;
    std::vector<std::unique_ptr<Laser>> m_rows;    // in the order shown
    std::vector<std::unique_ptr<Laser>> m_arrived; // not shown yet
    std::unordered_map<std::string, Laser*> m_byKey;
    std::unordered_map<std::string, bool> m_sitesDown; // by site: its bridge said it is down
    // Lasers turned away, by a hash of their id, with when they were last heard (see turnAway).
    std::unordered_map<std::size_t, std::int64_t> m_turnedAway;
    std::uint64_t m_forgotten = 0;
    std::int64_t m_lastForgetCheckMs = 0;
    std::function<void(const QString&)> m_historyListener;
    std::function<void(const QString&)> m_forgetListener;
    std::uint64_t m_rowsAnnounced = 0;
    bool m_english = false;
    bool m_keepShownTimes = false;
    std::vector<ShownSample> m_shownTimes;
};

} // namespace fleet
