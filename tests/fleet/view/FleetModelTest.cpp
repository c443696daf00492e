// The fleet table without a broker: rows keyed by serial number, a raised alarm sorting first,
// greying of offline and silent lasers, names for screen readers, and redraws that announce
// only the rows that changed.
#include "fleet/view/FleetModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using fleet::FleetModel;
using fleet::FleetUpdate;

// Builds a live status with fixed readings apart from power and alarms, stamped with the real
// SampleClock time. With alarms left out, all six are false, so every alarm of the row reads
// clear.
FleetUpdate status(const char* serial, double power, std::array<bool, protocol::kAlarmCount> alarms = {})
{
    FleetUpdate update;
    update.serial = serial;
    update.kind = FleetUpdate::Kind::Status;
    update.sample.power = power;
    update.sample.pulseWidth = 200;
    update.sample.prr = 20.5;
    update.sample.boardTemp = 31.25;
    update.sample.pumpTemp = 27;
    update.sample.alarms = alarms;
    update.sample.time = protocol::SampleClock::now();
    return update;
}

// A status the broker kept, taken `ageMs` before it arrives.
FleetUpdate retained(const char* serial, double power, std::int64_t ageMs)
{
    // Sets ageMs and also moves the sample's time back by the same amount, so both carry the same
    // age.
    FleetUpdate update = status(serial, power);
    update.retained = true;
    update.ageMs = ageMs;
    update.sample.time -= std::chrono::milliseconds(ageMs);
    return update;
}

// A state update carries only serial and kind, with no sample. A row made from it alone has no
// readings, as the screen-reader case with its "–" power shows.
FleetUpdate state(const char* serial, bool online)
{
    FleetUpdate update;
    update.serial = serial;
    update.kind = online ? FleetUpdate::Kind::Online : FleetUpdate::Kind::Offline;
    return update;
}

// A bridge update names a site and no serial; it acts on every row of that site.
FleetUpdate bridge(const char* site, bool up)
{
    FleetUpdate update;
    update.site = site;
    update.kind = up ? FleetUpdate::Kind::SiteUp : FleetUpdate::Kind::SiteDown;
    return update;
}

FleetUpdate alarm(const char* serial, int index, bool raised)
{
    FleetUpdate update;
    update.serial = serial;
    update.kind = FleetUpdate::Kind::Alarm;
    // The index counts from 0: alarm("A", 2, false) is the third lamp, which
    // WithoutAStatusNoAlarmIsCalledClear reads back as PRE_lowE.
    update.alarm = {index, raised};
    return update;
}

// One model per test, with `now` in milliseconds as the model's clock. apply stamps updates with
// the time of the last redrawAt, so arrivals and redraws move forward together.
class FleetModelTest : public ::testing::Test
{
protected:
    void apply(std::vector<FleetUpdate> updates) { model.apply(updates, now); }
    void redrawAt(std::int64_t ms)
    {
        now = ms;
        model.redraw(now);
    }
    QStringList serials() const
    {
        // Serials in display order, row 0 first, which is the order the sort gives.
        QStringList shown;
        for (int row = 0; row < model.rowCount(); ++row)
            shown << model.serialAt(row);
        return shown;
    }
    QString cell(const QString& serial, int column, int role = Qt::DisplayRole) const
    {
        // The row is looked up by serial on every call because a redraw may sort rows into new
        // places.
        return model.data(model.index(model.rowOf(serial), column), role).toString();
    }

    FleetModel model;
    std::int64_t now = 0;
};

TEST_F(FleetModelTest, RaisedAlarmsSortFirstThenSerialNumbers)
{
    apply({status("C", 1), status("A", 2), status("B", 3, {false, true})});
    redrawAt(500);
    // B has a raised alarm and sorts first, then A before C by serial.
    EXPECT_EQ(serials(), (QStringList{"B", "A", "C"}));

    // C raises an alarm by an alarm message, B clears its alarm by its next status.
    apply({alarm("C", 4, true), status("B", 3)});
    redrawAt(1000);
    // C's raised alarm puts it first, and B's all-clear status drops it back to the serial order
    // behind A.
    EXPECT_EQ(serials(), (QStringList{"C", "A", "B"}));

    apply({status("D", 4, {true}), alarm("C", 4, false)});
    redrawAt(1500);
    // D arrives with its first alarm raised and sorts first. C, now cleared, falls back to the
    // serial order: A, B, C.
    EXPECT_EQ(serials(), (QStringList{"D", "A", "B", "C"}));
}

TEST_F(FleetModelTest, NothingReachesTheViewBeforeARedraw)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    apply({status("A", 1)});
    // apply only queues: the row exists for the view only after a redraw, which also emits the
    // single rowsInserted.
    EXPECT_EQ(model.rowCount(), 0);
    redrawAt(500);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(inserted.count(), 1);
    changed.clear();
    apply({status("A", 2), status("A", 3)});
    EXPECT_EQ(changed.count(), 0);
    redrawAt(1000);
    // Two statuses queued between redraws come out as one dataChanged, and the cell shows the
    // later power, 3.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell("A", FleetModel::PowerColumn), "3");
}

TEST_F(FleetModelTest, ARedrawAnnouncesOnlyTheRowsThatChanged)
{
    apply({status("A", 1), status("B", 2), status("C", 3), status("D", 4)});
    redrawAt(500);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const std::uint64_t before = model.rowsAnnounced();
    apply({status("B", 5), status("D", 6)});
    redrawAt(900); // every age still "0 s ago"
    // rowsAnnounced counts every row announced over the model's life, so the test compares
    // differences from `before`.
    EXPECT_EQ(model.rowsAnnounced() - before, 2u);
    ASSERT_EQ(changed.count(), 2); // B and D are not neighbours: two runs of one row
    for (const QList<QVariant>& signal : changed) {
        const auto topLeft = signal[0].toModelIndex();
        const auto bottomRight = signal[1].toModelIndex();
        EXPECT_EQ(topLeft.row(), bottomRight.row());
        EXPECT_TRUE(model.serialAt(topLeft.row()) == "B" || model.serialAt(topLeft.row()) == "D");
    }
    // Nothing new, ages unchanged: nothing announced.
    redrawAt(990);
    EXPECT_EQ(model.rowsAnnounced() - before, 2u);
    // A second later every age reads "1 s ago": each row is announced once more.
    redrawAt(1990);
    // At 1990 all four ages change from 0 s to 1 s, so all four rows are announced: 2 + 4 = 6.
    EXPECT_EQ(model.rowsAnnounced() - before, 6u);
}

TEST_F(FleetModelTest, OfflineOrSilentLasersAreGreyed)
{
    struct Case
    {
        const char* what;
        std::vector<FleetUpdate> updates;
        std::int64_t redrawAt;
        bool greyed;
    };
    // Silence greys a row once it lasts more than 5 s: 5000 ms is still live, 5500 ms is greyed.
    // Offline greys a row, and a later status lifts it. An online state with no status yet leaves
    // the row greyed.
    const Case cases[] = {
        {"status just now", {status("A", 1)}, 0, false},
        {"status 5 s ago", {status("A", 1)}, 5000, false},
        {"status 5.5 s ago", {status("A", 1)}, 5500, true},
        {"offline after its status", {status("A", 1), state("A", false)}, 0, true},
        {"online again by a status", {state("A", false), status("A", 1)}, 0, false},
        {"online but no status yet", {state("A", true)}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh model, so no row or state carries over, and its updates arrive at
        // time 0.
        FleetModel fresh;
        std::vector<FleetUpdate> updates = c.updates;
        fresh.apply(updates, 0);
        fresh.redraw(c.redrawAt);
        ASSERT_EQ(fresh.rowCount(), 1);
        EXPECT_EQ(fresh.isGreyed(0), c.greyed);
        // ForegroundRole has a value exactly when the row is greyed; a live row falls back to the
        // view's own colour.
        EXPECT_EQ(fresh.data(fresh.index(0, FleetModel::PowerColumn), Qt::ForegroundRole).isValid(),
                  c.greyed);
    }
}

TEST_F(FleetModelTest, CellsAreNamedForScreenReadersInBothLanguages)
{
    apply({status("LSR2026A0042", 37, {false, true}), state("LSR2026A0099", false)});
    // The shown age follows the model's clock, not the sample's real time: applied at 0 and
    // redrawn at 3000, the row reads 3 s ago.
    redrawAt(3000);
    struct Case
    {
        const char* serial;
        int column;
        const char* english;
        const char* chinese;
    };
    const Case cases[] = {
        {"LSR2026A0042", FleetModel::PowerColumn, "LSR2026A0042, power 37 %", "LSR2026A0042，功率 37 %"},
        {"LSR2026A0042", FleetModel::PulseWidthColumn, "LSR2026A0042, pulse width 200 ns",
         "LSR2026A0042，脉宽 200 ns"},
        {"LSR2026A0042", FleetModel::PrrColumn, "LSR2026A0042, PRR 20.5 kHz", "LSR2026A0042，频率 20.5 kHz"},
        {"LSR2026A0042", FleetModel::BoardTempColumn, "LSR2026A0042, board temperature 31.25 °C",
         "LSR2026A0042，电路温度 31.25 ℃"},
        {"LSR2026A0042", FleetModel::OnlineColumn, "LSR2026A0042, online", "LSR2026A0042，在线"},
        {"LSR2026A0042", FleetModel::FirstAlarmColumn + 1, "LSR2026A0042, BOARD_tempE alarm",
         "LSR2026A0042，电路温度报警 报警"},
        {"LSR2026A0042", FleetModel::FirstAlarmColumn, "LSR2026A0042, PUMP_tempE clear",
         "LSR2026A0042，光路温度报警 正常"},
        {"LSR2026A0042", FleetModel::AgeColumn, "LSR2026A0042, last status 3 s ago",
         "LSR2026A0042，状态 3 秒前"},
        {"LSR2026A0099", FleetModel::OnlineColumn, "LSR2026A0099, offline", "LSR2026A0099，离线"},
        {"LSR2026A0099", FleetModel::PowerColumn, "LSR2026A0099, power – %", "LSR2026A0099，功率 – %"},
    };
    for (const bool english : {true, false}) {
        model.setEnglish(english);
        // Each language is read back after a redraw at the same time, so the age stays at 3 s in
        // both.
        redrawAt(3000);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.english);
            EXPECT_EQ(cell(c.serial, c.column, Qt::AccessibleTextRole),
                      QString::fromUtf8(english ? c.english : c.chinese));
        }
    }
}

TEST_F(FleetModelTest, EachLaserKeepsItsOwnTrendHistory)
{
    apply({status("A", 1), status("B", 2), status("A", 3, {true})});
    redrawAt(500);
    ASSERT_TRUE(model.history("A"));
    ASSERT_TRUE(model.history("B"));
    // A's two statuses both go into its history. Its single change is the first alarm rising
    // between them, and a serial never seen has no history.
    EXPECT_EQ(model.history("A")->samples().size(), 2u);
    EXPECT_EQ(model.history("A")->samples().back().power, 3.0);
    EXPECT_EQ(model.history("A")->changes().size(), 1u); // the alarm raised
    EXPECT_EQ(model.history("B")->samples().size(), 1u);
    EXPECT_EQ(model.history("C"), nullptr);
}

// A retained status is what the broker kept, delivered again on every subscription: the last
// known value, shown with its age by its own time, never as a live laser, whatever the retained
// state says.
TEST_F(FleetModelTest, ARetainedStatusIsTheLastKnownValueNeverLive)
{
    // LL keeps the product in 64 bits, because it is above the int range. Six years of 365 days is
    // 2190 days, the expected age text.
    constexpr std::int64_t kSixYearsMs = 6LL * 365 * 24 * 3600 * 1000;
    struct Case
    {
        const char* what;
        std::vector<FleetUpdate> updates;
        bool greyed;
        const char* age;
        const char* online; // the online lamp's name
    };
    // A retained status greys the row whether the online state comes before or after it. A live
    // status after it lifts the grey with age 0, and a retained older status after a live one does
    // not replace the live one.
    const Case cases[] = {
        {"retained, six years old",
         {state("A", true), retained("A", 37, kSixYearsMs)},
         true,
         "2190 d ago",
         "A, not live, last known status"},
        {"retained, a second old",
         {state("A", true), retained("A", 37, 1000)},
         true,
         "1 s ago",
         "A, not live, last known status"},
        {"retained, three hours old",
         {retained("A", 37, 3 * 3600 * 1000), state("A", true)},
         true,
         "3 h ago",
         "A, not live, last known status"},
        {"then a live one",
         {state("A", true), retained("A", 37, 1000), status("A", 38)},
         false,
         "0 s ago",
         "A, online"},
        {"a live one, then the retained older one again",
         {status("A", 38), retained("A", 37, 60000)},
         false,
         "0 s ago",
         "A, online"},
        {"no status yet", {state("A", true)}, true, "none", "A, no status yet, nothing known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FleetModel fresh;
        fresh.setEnglish(true);
        std::vector<FleetUpdate> updates = c.updates;
        // Apply and redraw happen at the same moment, so a live status reads 0 s ago and any other
        // age comes from the retained ageMs.
        fresh.apply(updates, 10'000'000'000);
        fresh.redraw(10'000'000'000);
        ASSERT_EQ(fresh.rowCount(), 1);
        EXPECT_EQ(fresh.isGreyed(0), c.greyed);
        EXPECT_EQ(fresh.data(fresh.index(0, FleetModel::AgeColumn), Qt::DisplayRole).toString(), c.age);
        EXPECT_EQ(fresh.data(fresh.index(0, FleetModel::OnlineColumn), Qt::AccessibleTextRole).toString(),
                  c.online);
    }
}

TEST_F(FleetModelTest, WithoutAStatusNoAlarmIsCalledClear)
{
    // A has only an online state and a clear for its third alarm. That alarm reads clear, and the
    // other five read not known. B's status clears all six.
    apply({state("A", true), status("B", 1), alarm("A", 2, false)});
    redrawAt(500);
    for (const bool english : {true, false}) {
        model.setEnglish(english);
        redrawAt(500);
        // A has said nothing of five alarms: not known. Its third was cleared by an alarm message.
        EXPECT_EQ(cell("A", FleetModel::FirstAlarmColumn, Qt::AccessibleTextRole),
                  QString::fromUtf8(english ? "A, PUMP_tempE not known" : "A，光路温度报警 未知"));
        EXPECT_EQ(cell("A", FleetModel::FirstAlarmColumn + 2, Qt::AccessibleTextRole),
                  QString::fromUtf8(english ? "A, PRE_lowE clear" : "A，一级电流低报警 正常"));
        EXPECT_EQ(cell("A", FleetModel::OnlineColumn, Qt::AccessibleTextRole),
                  QString::fromUtf8(english ? "A, no status yet, nothing known" : "A，尚无状态，一无所知"));
        EXPECT_EQ(cell("B", FleetModel::FirstAlarmColumn, Qt::AccessibleTextRole),
                  QString::fromUtf8(english ? "B, PUMP_tempE clear" : "B，光路温度报警 正常"));
    }
}

// The table keeps at most maxLasers; the others are counted once each and not kept. A laser
// silent for forgetAfterMs is forgotten, with its history, and makes room.
TEST_F(FleetModelTest, TheTableIsBoundedWhateverArrives)
{
    // At most 3 rows, and a laser silent for 10 000 ms is forgotten, as the checks below show.
    FleetModel bounded(FleetModel::Limits{10'000, 3});
    QStringList forgotten;
    bounded.setForgetListener([&](const QString& id) { forgotten << id; });
    std::vector<FleetUpdate> updates = {status("A", 1), status("B", 2), status("C", 3),   status("D", 4),
                                        status("E", 5), status("D", 6), state("E", false)};
    bounded.apply(updates, 0);
    bounded.redraw(0);
    EXPECT_EQ(bounded.rowCount(), 3);
    // D and E are turned away; D's second status and E's offline state do not count them again, so
    // the total is 2, not 4.
    EXPECT_EQ(bounded.turnedAway(), 2u); // D and E, each once
    EXPECT_EQ(bounded.history(QStringLiteral("D")), nullptr);

    // A and B go on; C falls silent and is forgotten after ten seconds.
    updates = {status("A", 1), status("B", 2)};
    bounded.apply(updates, 8000);
    // C was last heard at 0. At 10 000 it has been silent exactly the limit and is kept; at 11 000
    // it is forgotten.
    bounded.redraw(10'000);
    EXPECT_EQ(bounded.rowCount(), 3);
    bounded.redraw(11'000);
    EXPECT_EQ(bounded.rowCount(), 2);
    EXPECT_EQ(bounded.forgotten(), 1u);
    // D and E, last heard at 0, have also been silent longer than the limit, so turnedAway drops
    // to 0 with C's forgetting.
    EXPECT_EQ(bounded.turnedAway(), 0u); // D and E were silent as long: no longer counted
    EXPECT_EQ(forgotten, QStringList{"C"});
    EXPECT_EQ(bounded.history(QStringLiteral("C")), nullptr);
    EXPECT_EQ(bounded.rowOf(QStringLiteral("C")), -1);
    // Its place is free again.
    updates = {status("D", 7)};
    bounded.apply(updates, 11'000);
    // C's freed place takes D, and a history is started for it.
    bounded.redraw(11'500);
    EXPECT_EQ(bounded.rowCount(), 3);
    ASSERT_NE(bounded.history(QStringLiteral("D")), nullptr);
}

// Lasers of several sites: each row names its site; when a site's bridge says it is down, its
// lasers are unreachable (greyed), not online, until it is up again.
TEST_F(FleetModelTest, ASiteWhoseBridgeIsDownShowsItsLasersUnreachable)
{
    FleetUpdate hall1 = status("LSR1", 30);
    hall1.site = "hall1";
    FleetUpdate hall2 = status("LSR1", 40);
    hall2.site = "hall2";
    // The same serial at two sites makes two rows, keyed site/serial and sorted by that key.
    apply({hall1, hall2});
    model.setEnglish(true);
    redrawAt(500);
    EXPECT_EQ(serials(), (QStringList{"hall1/LSR1", "hall2/LSR1"}));
    EXPECT_EQ(cell("hall2/LSR1", FleetModel::SiteColumn), "hall2");
    EXPECT_EQ(cell("hall2/LSR1", FleetModel::SerialColumn), "LSR1");
    EXPECT_EQ(cell("hall2/LSR1", FleetModel::PowerColumn), "40");

    apply({bridge("hall2", false)});
    // hall2 going down greys only hall2's row, and its online lamp reads as unreachable rather
    // than offline.
    redrawAt(1000);
    EXPECT_FALSE(model.isGreyed(model.rowOf(QStringLiteral("hall1/LSR1"))));
    EXPECT_TRUE(model.isGreyed(model.rowOf(QStringLiteral("hall2/LSR1"))));
    EXPECT_EQ(cell("hall2/LSR1", FleetModel::OnlineColumn, Qt::AccessibleTextRole),
              "hall2/LSR1, site unreachable");
    apply({bridge("hall2", true)});
    redrawAt(1500);
    // The bridge coming up again lifts the grey, with no new status needed.
    EXPECT_FALSE(model.isGreyed(model.rowOf(QStringLiteral("hall2/LSR1"))));
}

} // namespace
