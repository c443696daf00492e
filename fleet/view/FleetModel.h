// The fleet table: one row per laser, keyed by its serial number. Messages change the lasers at
// once, but the view hears of it only at redraw(), which the window calls at most twice a
// second: then new lasers are inserted, lasers whose alarm state changed move (a raised alarm
// sorts first, then by serial number), and only the rows whose shown values changed are
// announced to the view.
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

class FleetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int
    {
        OnlineColumn,
        SerialColumn,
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
    // Each laser's trend: 10 minutes at two samples a second, about 125 kB a laser once full.
    static constexpr std::size_t kHistorySamples = 1200;
    static constexpr std::size_t kHistoryChanges = 600;

    explicit FleetModel(QObject* parent = nullptr);
    ~FleetModel() override;

    // Takes a batch of messages; nothing is shown before the next redraw().
    void apply(std::vector<FleetUpdate>& updates, std::int64_t nowMs);
    // Brings the view up to date at `nowMs` (greying and ages are judged at that time).
    void redraw(std::int64_t nowMs);
    void setEnglish(bool english);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    [[nodiscard]] QString serialAt(int row) const;
    [[nodiscard]] int rowOf(const QString& serial) const; // -1 when not shown
    [[nodiscard]] bool isGreyed(int row) const;
    // The laser's trend history, filled from its status messages; nullptr for an unknown serial.
    [[nodiscard]] const record::TrendHistory* history(const QString& serial) const;

    // Called at each redraw with the serial of every laser whose history grew since the last one.
    void setHistoryListener(std::function<void(const QString& serial)> listener)
    {
        m_historyListener = std::move(listener);
    }
    // Rows announced as changed by all redraws so far (the view repaints only those).
    [[nodiscard]] std::uint64_t rowsAnnounced() const { return m_rowsAnnounced; }
    // For the bench: the sample times of the status messages the last redraw put on screen.
    void keepShownSampleTimes(bool keep) { m_keepShownTimes = keep; }
    [[nodiscard]] std::vector<protocol::SampleClock::time_point> takeShownSampleTimes();

private:
    struct Laser;

    void insertNewLasers();
    void moveIfAlarmChanged(Laser& laser);
    [[nodiscard]] int indexOf(const Laser& laser) const;
    [[nodiscard]] int sortedPosition(const Laser& laser) const;
    [[nodiscard]] QString ageText(const Laser& laser, std::int64_t nowMs) const;
    [[nodiscard]] QVariant cellText(const Laser& laser, int column) const;
    [[nodiscard]] QVariant cellName(const Laser& laser, int column) const;
    [[nodiscard]] QVariant cellLamp(const Laser& laser, int column) const;
    [[nodiscard]] QString text(int id) const;

    std::vector<std::unique_ptr<Laser>> m_rows;    // in the order shown
    std::vector<std::unique_ptr<Laser>> m_arrived; // not shown yet
    std::unordered_map<std::string, Laser*> m_bySerial;
    std::function<void(const QString&)> m_historyListener;
    std::uint64_t m_rowsAnnounced = 0;
    bool m_english = false;
    bool m_keepShownTimes = false;
    std::vector<protocol::SampleClock::time_point> m_pendingTimes;
    std::vector<protocol::SampleClock::time_point> m_shownTimes;
};

} // namespace fleet
