// The trend window with data, drawn: every series in its own colour, also when readings are
// steady, the alarm marks and the list of changes, the chosen span, the axes, the language and
// what assistive technology is told.
#include "trend/TrendWindow.h"

#include "trend/AxisRanges.h"
#include "trend/WindowPlacement.h"

#include <QAccessible>
#include <QApplication>
#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QTreeView>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace std::chrono_literals;
using protocol::SampleClock;

// Five minutes of a laser warming up, one sample a second; an alarm raised at 2:00 and cleared
// at 3:00.
record::TrendHistory warmingUp(SampleClock::time_point start)
{
    record::TrendHistory history;
    // s runs from 0 to 300 inclusive, giving 301 samples, so the history ends exactly five minutes
    // after start.
    for (int s = 0; s <= 300; ++s) {
        protocol::StatusSample sample;
        sample.time = start + std::chrono::seconds(s);
        // Power swings between 20 and 60 and PRR between 20 and 40, while both temperatures climb,
        // so the series do not lie on one line.
        sample.power = 40 + 20 * std::sin(s / 20.0);
        sample.pulseWidth = 100 + s % 50;
        sample.prr = 30 + 10 * std::cos(s / 15.0);
        sample.boardTemp = 28 + s / 30.0;
        sample.pumpTemp = 25 + s / 60.0;
        // Alarm 1 is set for s = 120 to 179. That is one change to raised at 2:00 and one to
        // cleared at 3:00, the two rows the list test expects.
        sample.alarms[1] = s >= 120 && s < 180;
        history.add(sample);
    }
    return history;
}

// Pixels of `image` within a small distance of `colour`.
int pixelsOf(const QImage& image, const QColor& colour)
{
    // A pixel counts when the summed differences of its red, green and blue from colour stay under
    // 24. For example, (245, 5, 3) against (255, 0, 0) differs by 18 and counts. Alpha is not
    // compared.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Each scan line is read as QRgb words, so callers convert the image to Format_RGB32
        // first.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - colour.red()) + std::abs(qGreen(p) - colour.green()) +
                    std::abs(qBlue(p) - colour.blue()) <
                24)
                ++count;
        }
    }
    return count;
}

// Members are built in declaration order: start, then the history, then the window over that
// history. The test that clears history afterwards expects the window to follow the change on its
// next redraw.
class TrendWindowTest : public ::testing::Test
{
protected:
    // Ten minutes ago, so the five-minute history ends five minutes before now and a ten-minute
    // span covers all of it.
    const SampleClock::time_point start = SampleClock::now() - 10min;
    record::TrendHistory history = warmingUp(start);
    trend::TrendWindow window{history};
};

TEST_F(TrendWindowTest, EverySeriesIsDrawnInItsColourAndAlarmsAsMarks)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Redrawing after the window is exposed plots at the views' real size.
    window.redraw();
    QApplication::processEvents();

    for (int chart = 0; chart < trend::kChartCount; ++chart) {
        const QImage plot =
            window.charts().view(chart)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < trend::kSeriesCount; ++i) {
            // Series below index 3 belong to the upper chart, the others to the lower one.
            const bool onThisChart = (i < 3) == (chart == 0);
            // A series checked against a chart it is not on still has a ceiling of 40 rather than
            // zero, which leaves room for other pixels of a near colour.
            const int pixels = pixelsOf(plot, trend::seriesColour(i));
            SCOPED_TRACE("chart " + std::to_string(chart) + ", series " + std::to_string(i));
            // A five-minute line across a plot hundreds of pixels wide, besides its legend swatch.
            if (onThisChart)
                EXPECT_GT(pixels, 300);
            else
                EXPECT_LT(pixels, 40);
        }
    }
    // The alarm marks are on the upper chart, and both the raised and the cleared mark of alarm 1
    // must show there.
    const QImage upper = window.charts().view(0)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(pixelsOf(upper, trend::alarmMarkColour(true)), 50) << "the raised mark";
    EXPECT_GT(pixelsOf(upper, trend::alarmMarkColour(false)), 50) << "the cleared mark";
}

TEST_F(TrendWindowTest, AlarmChangesAreListedNewestFirst)
{
    window.show();
    window.redraw();
    const QAbstractItemModel* list = window.alarmList()->model();
    const auto cell = [&](int row, int column) { return list->index(row, column).data().toString(); };
    // One raise and one clear of alarm 1 give two rows.
    ASSERT_EQ(list->rowCount(), 2);
    // The expected time is start plus two minutes, cut to whole seconds and shown on the local
    // clock.
    const QString raisedAt =
        QDateTime::fromSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::seconds>((start + 120s).time_since_epoch()).count())
            .toString(QStringLiteral("HH:mm:ss"));
    // Row 1 is the older change, the raise, and row 0 the newest, the clear. The columns are time,
    // alarm and state.
    EXPECT_EQ(cell(1, 0), raisedAt);
    EXPECT_EQ(cell(1, 1), QStringLiteral("电流温度报警"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("出现"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("消除"));

    // Switching to English changes the title, the header, the alarm names, the states and the
    // accessible names. The current span entry then reads Last 10 minutes.
    window.setEnglish(true);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trelmo trend"));
    EXPECT_EQ(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Alarm"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("BOARD_tempE"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("raised"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("cleared"));
    EXPECT_EQ(window.spanChoice()->currentText(), QStringLiteral("Last 10 minutes"));
    EXPECT_EQ(window.alarmList()->accessibleName(), QStringLiteral("Alarm changes"));
    EXPECT_EQ(window.spanChoice()->accessibleName(), QStringLiteral("Time span:"));
    // Switching back restores the Chinese title.
    window.setEnglish(false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trelmo 趋势"));
}

TEST_F(TrendWindowTest, TheChosenSpanLimitsThePlotToItsLastMinutes)
{
    window.show();
    // Each index is picked through the combo box, and the window's span must then follow
    // kSpanMinutes.
    for (int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        window.spanChoice()->setCurrentIndex(index); // as the user picks it
        const std::chrono::minutes span(trend::kSpanMinutes[index]);
        EXPECT_EQ(window.span(), span);
        // The history holds five minutes: a longer span shows them all.
        const auto firstShown =
            static_cast<qreal>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::max(start, start + 300s - span).time_since_epoch())
                                   .count());
        for (int i = 0; i < trend::kSeriesCount; ++i) {
            const QLineSeries* series = window.charts().series(i);
            ASSERT_GT(series->count(), 0) << "series " << i;
            // The first point shown is the later of start and the end minus the span. With a
            // one-minute span the end is start + 300 s, so the first point is at start + 240 s. A
            // ten-minute span reaches back past start and shows from start. Samples are a second
            // apart, hence the 1000 ms allowed after that instant.
            EXPECT_GE(series->at(0).x(), firstShown) << "series " << i;
            EXPECT_LE(series->at(0).x(), firstShown + 1000) << "series " << i;
        }
    }
    // A minute of one sample a second: a point for each, nothing thinned.
    window.setSpan(1min);
    // The samples at start + 240 s to start + 300 s inclusive make 61 points.
    EXPECT_EQ(window.charts().series(0)->count(), 61);
}

// The usual state of a laser at work: every reading steady. Each flat line keeps a height of
// its own, so that no series is drawn over another one of its chart.
TEST(TrendWindowSteady, EverySteadySeriesStaysVisible)
{
    // Every reading is constant for all 301 samples, and no alarm is set.
    const auto start = SampleClock::now() - 10min;
    record::TrendHistory history;
    for (int s = 0; s <= 300; ++s) {
        protocol::StatusSample sample;
        sample.time = start + std::chrono::seconds(s);
        sample.power = 40;
        sample.pulseWidth = 100;
        sample.prr = 30;
        sample.boardTemp = 28;
        sample.pumpTemp = 25;
        history.add(sample);
    }
    trend::TrendWindow window(history);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.redraw();
    QApplication::processEvents();
    for (int chart = 0; chart < trend::kChartCount; ++chart) {
        const QImage plot =
            window.charts().view(chart)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < trend::kSeriesCount; ++i) {
            // Only the series of the chart being grabbed are checked.
            if ((i < 3) != (chart == 0))
                continue;
            SCOPED_TRACE("series " + std::to_string(i));
            // Over 300 matching pixels means the flat line shows rather than being hidden under
            // another series of the same chart.
            EXPECT_GT(pixelsOf(plot, trend::seriesColour(i)), 300);
        }
    }
}

// For each case and both sides, the range must contain the readings. It must start at or above
// zero for quantities that cannot be negative, and strictly below the lowest reading otherwise. It
// must also begin on a whole number of steps and carry 3 to 12 ticks.
TEST(TrendAxes, RangesKeepSteadyReadingsApartAndNeverGoBelowZeroForWhatCannot)
{
    struct Case
    {
        const char* what;
        double low, high;
        bool nonNegative;
    };
    const Case cases[] = {
        {"steady PRR", 30, 30, true},
        {"steady pulse width", 100, 100, true},
        {"no power", 0, 0, true},
        {"power near zero", 0, 2.5, true},
        {"PRR up to 4000 kHz", 1, 4000, true},
        {"a cold temperature", -5, 3, false},
        {"a steady temperature", 25.3, 25.3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (trend::AxisSide side : {trend::AxisSide::Left, trend::AxisSide::Right}) {
            const trend::ValueRange range = trend::valueRange(c.low, c.high, side, c.nonNegative);
            EXPECT_LE(range.min, c.low);
            EXPECT_GE(range.max, c.high);
            if (c.nonNegative)
                EXPECT_GE(range.min, 0);
            else
                EXPECT_LT(range.min, c.low);
            // A remainder near zero means min is a whole multiple of step, such as a min of 20
            // with a step of 5.
            EXPECT_NEAR(std::remainder(range.min, range.step), 0, 1e-9 * range.step) << "round ticks";
            EXPECT_GE(range.tickCount(), 3);
            EXPECT_LE(range.tickCount(), 12);
        }
        // A steady zero reading is left out of the side-by-side comparison.
        if (c.low == c.high && c.low != 0) {
            // Where a steady reading sits, as a share of the height: left high, right low.
            const auto share = [&](trend::AxisSide side) {
                const trend::ValueRange r = trend::valueRange(c.low, c.high, side, c.nonNegative);
                // share is the fraction of the height at which the reading sits: 30 on a range of
                // 0 to 40 sits at 0.75.
                return (c.low - r.min) / (r.max - r.min);
            };
            // A steady reading sits more than a quarter of the height higher on the left axis than
            // on the right, so steady readings on the two sides of a chart are drawn apart.
            EXPECT_GT(share(trend::AxisSide::Left), share(trend::AxisSide::Right) + 0.25);
        }
    }
}

TEST(TrendAxes, TimeTicksFallOnRoundInstantsOfTheLocalClock)
{
    // 23:55:24 to 00:05:24 local time on a clock 5 h 45 min ahead of UTC.
    const std::int64_t offset = (5 * 60 + 45) * 60'000;
    const std::int64_t day = 86'400'000;
    // This is day 20000 at 23:55:24 on the local clock, moved back by the offset of 20,700,000 ms
    // to UTC milliseconds.
    const std::int64_t start = 20'000 * day + day - 4 * 60'000 - 36'000 - offset;
    // Ten minutes with 120 s ticks gives the local ticks 23:56, 23:58, 00:00, 00:02 and 00:04,
    // five in all. The offset is 345 minutes, an odd number. Ticks rounded on UTC would therefore
    // fall on odd local minutes and fail the check below.
    const std::vector<std::int64_t> ticks = trend::timeTicks(start, start + 10 * 60'000, 120'000, offset);
    ASSERT_EQ(ticks.size(), 5u);
    for (std::int64_t tick : ticks)
        EXPECT_EQ((tick + offset) % 120'000, 0);
    EXPECT_EQ((ticks.front() + offset) % day, day - 4 * 60'000); // 23:56
    // The tick interval for each span in minutes: 1 gives 10 s, 10 gives 2 min and 60 gives 10
    // min.
    EXPECT_EQ(trend::timeTickInterval(1), 10'000);
    EXPECT_EQ(trend::timeTickInterval(10), 120'000);
    EXPECT_EQ(trend::timeTickInterval(60), 600'000);
}

TEST_F(TrendWindowTest, TheTimeAxisShowsRoundTimesAndTheDate)
{
    window.show();
    window.setSpan(1min);
    QCategoryAxis* axis = window.charts().timeAxis(1);
    const QStringList labels = axis->categoriesLabels();
    // Six 10 s ticks in a minute where whole labels fit; ticks 20 s apart where a dated label
    // (the samples cross midnight) is too wide for them: three at least, whenever the test runs.
    ASSERT_GE(labels.size(), 3);
    for (const QString& label : labels) {
        // endValue is the label's instant in ms since the epoch, rounded to a whole number before
        // its seconds and milliseconds are checked.
        const qint64 at = std::llround(axis->endValue(label));
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(at).time().second() % 10, 0) << label.toStdString();
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(at).time().msec(), 0) << label.toStdString();
        EXPECT_TRUE(label.endsWith(QDateTime::fromMSecsSinceEpoch(at).toString(QStringLiteral("HH:mm:ss"))));
    }
    // The history started ten minutes ago, so the date in the title may be yesterday's when the
    // test runs just after midnight.
    EXPECT_TRUE(axis->titleText().contains(QDate::currentDate().toString(Qt::ISODate)) ||
                axis->titleText().contains(QDate::currentDate().addDays(-1).toString(Qt::ISODate)))
        << axis->titleText().toStdString();
}

TEST_F(TrendWindowTest, NoNegativeRangeForQuantitiesThatCannotBeNegative)
{
    // PRR and power at zero or just above: their axes start at zero; the temperatures may not.
    record::TrendHistory low;
    // Sixty samples: power 0 or 0.5, PRR 0 or 1, pulse width 1, and temperatures of -3 and 2.
    for (int s = 0; s < 60; ++s) {
        protocol::StatusSample sample;
        sample.time = start + std::chrono::seconds(s);
        sample.power = s % 3 == 0 ? 0.5 : 0;
        sample.pulseWidth = 1;
        sample.prr = s % 2;
        sample.boardTemp = -3;
        sample.pumpTemp = 2;
        low.add(sample);
    }
    trend::TrendWindow lowWindow(low);
    lowWindow.show();
    lowWindow.redraw();
    // As the messages tell, chart 0 with false carries power and with true the temperatures; chart
    // 1 with false carries pulse width and with true PRR.
    EXPECT_GE(lowWindow.charts().valueAxis(0, false)->min(), 0) << "power";
    EXPECT_GE(lowWindow.charts().valueAxis(1, false)->min(), 0) << "pulse width";
    EXPECT_GE(lowWindow.charts().valueAxis(1, true)->min(), 0) << "PRR";
    // The temperature axis must reach strictly below the -3 reading.
    EXPECT_LT(lowWindow.charts().valueAxis(0, true)->min(), -3) << "temperatures";
}

// A short alarm on the hour's span: its raised and cleared marks fall on the same pixels; the
// raised one is drawn on top. Each mark tells which alarm it is.
TEST(TrendWindowMarks, RaisedMarksStayOnTopAndMarksNameTheirAlarm)
{
    const auto start = SampleClock::now() - 70min;
    record::TrendHistory history;
    // A sample every 2 s for an hour, 1801 in all. Alarm 3 is set only at s = 1800, so it is
    // raised there and cleared at the next sample 2 s later.
    for (int s = 0; s <= 3600; s += 2) {
        protocol::StatusSample sample;
        sample.time = start + std::chrono::seconds(s);
        sample.power = 40;
        sample.alarms[3] = s == 1800; // raised for two seconds
        history.add(sample);
    }
    trend::TrendWindow window(history);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setSpan(60min);
    QApplication::processEvents();
    // Within the plot only: the legend shows a red square of its own.
    QChartView* view = window.charts().view(0);
    // The grab is cut to the plot area, mapped from scene to view, so the legend's swatch is not
    // counted.
    const QRect plotArea = view->mapFromScene(view->chart()->plotArea()).boundingRect();
    const QImage upper = view->grab(plotArea).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(pixelsOf(upper, trend::alarmMarkColour(true)), 40) << "the raised mark shows";

    QScatterSeries* raised = window.charts().marks(true);
    // The single raise of the alarm gives exactly one raised mark.
    ASSERT_EQ(raised->count(), 1);
    // The mark's x is its instant in ms. The expected text is the alarm's name, the state and that
    // time to the second.
    const QString at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(raised->at(0).x()))
                           .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_EQ(window.charts().markText(raised->at(0), true),
              QStringLiteral("种子源TEC报警 出现，%1").arg(at));
    window.setEnglish(true);
    ASSERT_EQ(window.charts().marks(false)->count(), 1);
    // section(' ', 0, 1) keeps the first two words, the alarm name and the state, and drops the
    // time.
    EXPECT_EQ(
        window.charts().markText(window.charts().marks(false)->at(0), false).section(QLatin1Char(' '), 0, 1),
        QStringLiteral("SEED_tecE cleared"));
    // The mark's tooltip, as the mouse finds it.
    const QPoint onMark = view->mapFromScene(view->chart()->mapToPosition(raised->at(0), raised));
    QTest::mouseMove(view->viewport(), onMark);
    QApplication::processEvents();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("SEED_tecE raised at ")))
        << QToolTip::text().toStdString();
}

// The cost of a redraw does not grow with the span: points are thinned to the plot's width,
// new samples are appended, and the list takes only its new rows.
TEST(TrendWindowCost, RedrawsThinAppendAndListIncrementally)
{
    // 7200 samples 500 ms apart span exactly an hour, starting 61 minutes ago. Power varies while
    // the other readings stay constant, and alarm 0 flips on every sample.
    const auto start = SampleClock::now() - 61min;
    record::TrendHistory history;
    protocol::StatusSample sample;
    int s = 0;
    const auto addSample = [&] {
        sample.time = start + std::chrono::milliseconds(500 * s);
        sample.power = 40 + s % 7;
        sample.pulseWidth = 100;
        sample.prr = 30;
        sample.boardTemp = 28;
        sample.pumpTemp = 25;
        sample.alarms[0] = s % 2 == 0; // flapping
        history.add(sample);
        ++s;
    };
    while (s < 7200)
        addSample();
    trend::TrendWindow window(history);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setSpan(60min);
    QApplication::processEvents();
    // The first show gives the plot a width, and this redraw thins the points to it.
    window.redraw(); // the plot's width is known now
    const int width = static_cast<int>(window.charts().view(0)->chart()->plotArea().width());
    ASSERT_GT(width, 100);
    // The limits are per pixel column of the plot: up to four points a column for the varying
    // power series, and two for a steady series and for the marks.
    EXPECT_LE(window.charts().series(0)->count(), 4 * width) << "thinned to about the pixel columns";
    EXPECT_LE(window.charts().series(3)->count(), 2 * width) << "a steady series needs one point a column";
    EXPECT_LE(window.charts().marks(true)->count(), 2 * width);
    // Every change in the history, each flip of the flapping alarm, has a row.
    ASSERT_EQ(window.alarmList()->model()->rowCount(), static_cast<int>(history.changes().size()));

    QSignalSpy replaced(window.charts().series(0), &QXYSeries::pointsReplaced);
    QSignalSpy reset(window.alarmList()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(window.alarmList()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(window.alarmList()->model(), &QAbstractItemModel::rowsRemoved);
    // Two more samples flip alarm 0 twice, which adds two changes.
    for (int i = 0; i < 2; ++i)
        addSample();
    window.redraw();
    EXPECT_EQ(replaced.count(), 0) << "appended, not replaced";
    EXPECT_EQ(reset.count(), 0);
    // rowsInserted carries the parent, the first row and the last row. A single insert of rows 0
    // to 1 puts the two new changes on top.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0) << "new rows on top";
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 1);
    // The row count still equals the history's number of changes after one removal at the bottom.
    ASSERT_EQ(removed.count(), 1) << "the oldest rows leave at the bottom";
    EXPECT_EQ(window.alarmList()->model()->rowCount(), static_cast<int>(history.changes().size()));
    // Row 0 shows the state of the newest change.
    EXPECT_EQ(window.alarmList()->model()->index(0, 2).data().toString(),
              history.changes().back().raised ? QStringLiteral("出现") : QStringLiteral("消除"));
}

// A new connection clears the history: the list and the charts empty, then fill again.
TEST_F(TrendWindowTest, AClearedHistoryEmptiesTheListAndTheCharts)
{
    window.show();
    window.redraw();
    ASSERT_EQ(window.alarmList()->model()->rowCount(), 2);
    // Clearing the history the window was built on and then redrawing must empty both the list and
    // the series.
    history.clear();
    window.redraw();
    EXPECT_EQ(window.alarmList()->model()->rowCount(), 0);
    EXPECT_EQ(window.charts().series(0)->count(), 0);
    protocol::StatusSample sample;
    sample.time = SampleClock::now();
    sample.power = 5;
    // A first sample with alarm 2 set is listed on its own as one row.
    sample.alarms[2] = true;
    history.add(sample);
    window.redraw();
    ASSERT_EQ(window.alarmList()->model()->rowCount(), 1);
    EXPECT_EQ(window.alarmList()->model()->index(0, 1).data().toString(), QStringLiteral("一级电流低报警"));
    EXPECT_EQ(window.charts().series(0)->count(), 1);
}

TEST_F(TrendWindowTest, AssistiveTechnologyMeetsAWindowAndChartsWithTheirLatestValues)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.redraw();
    // The window is told to assistive technology as a window named by its title.
    QAccessibleInterface* self = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->role(), QAccessible::Window);
    EXPECT_EQ(self->text(QAccessible::Name), QStringLiteral("Trelmo 趋势"));

    // The last sample is s = 300. Its pulse width is 100 + 300 % 50 = 100 and its PRR is 30 + 10
    // cos 20, about 34.081. Formatted with 'g' to 4 significant digits, they read 100 and 34.08.
    const protocol::StatusSample& last = history.samples().back();
    QAccessibleInterface* upper = QAccessible::queryAccessibleInterface(window.charts().view(0));
    QAccessibleInterface* lower = QAccessible::queryAccessibleInterface(window.charts().view(1));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(upper->text(QAccessible::Name), QStringLiteral("功率和温度"));
    EXPECT_EQ(lower->text(QAccessible::Name), QStringLiteral("脉宽和频率"));
    EXPECT_EQ(lower->text(QAccessible::Description),
              QStringLiteral("最新值：脉宽 (ns) %1，频率 (kHz) %2")
                  .arg(QString::number(*last.pulseWidth, 'g', 4), QString::number(*last.prr, 'g', 4)));
    window.setEnglish(true);
    EXPECT_EQ(self->text(QAccessible::Name), QStringLiteral("Trelmo trend"));
    EXPECT_EQ(upper->text(QAccessible::Name), QStringLiteral("Power and temperatures"));
    // Only the start of the English description is fixed here; the values follow it.
    EXPECT_TRUE(upper->text(QAccessible::Description).startsWith(QStringLiteral("Latest: Power (%) ")))
        << upper->text(QAccessible::Description).toStdString();
}

TEST_F(TrendWindowTest, TheSpanChoiceFitsItsTextInEitherLanguage)
{
    window.show(); // first shown in Chinese, whose texts are shorter
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The language changes after the first show, so the combo box has to widen for the longer
    // English texts.
    window.setEnglish(true);
    QApplication::processEvents();
    QComboBox* choice = window.spanChoice();
    for (int i = 0; i < choice->count(); ++i) {
        SCOPED_TRACE(choice->itemText(i).toStdString());
        // The text and the drop-down arrow.
        EXPECT_GE(choice->width(), choice->fontMetrics().horizontalAdvance(choice->itemText(i)) + 20);
    }
}

TEST(TrendWindowPlacement, BesideThePanelWhereTheScreenHasRoom)
{
    // The screen is 1920 x 1040, and the window wants 1000 x 640 and needs at least 560 x 400. An
    // 8-pixel gap separates it from the panel: a panel ending at x 700 puts the window at 708, and
    // a panel at 1200 puts it at 192, ending at 1192.
    const QRect screen(0, 0, 1920, 1040);
    const QSize wanted(1000, 640);
    const QSize smallest(560, 400);
    struct Case
    {
        const char* what;
        QRect panel;
        QRect expected;
    };
    // Where the wanted width does not fit, the window shrinks to the room left: 1920 - 1208 = 712
    // on the right, or 700 - 8 = 692 on the left. With 512 on the right and 492 on the left, both
    // below 560, it keeps the smallest width at the screen's right edge, x 1360, over the panel. A
    // panel reaching below the screen moves the window up so it ends at 1040, giving y 400.
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 700, 500), QRect(708, 0, 1000, 640)},
        {"room on the left", QRect(1200, 100, 700, 500), QRect(192, 100, 1000, 640)},
        {"a little room on the right", QRect(500, 0, 700, 500), QRect(1208, 0, 712, 640)},
        {"a little room on the left", QRect(700, 0, 700, 500), QRect(0, 0, 692, 640)},
        {"too little room anywhere: the far edge", QRect(500, 0, 900, 500), QRect(1360, 0, 560, 640)},
        {"a panel low on the screen", QRect(0, 900, 700, 500), QRect(708, 400, 1000, 640)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = trend::besidePanel(c.panel, wanted, smallest, screen);
        EXPECT_EQ(placed, c.expected);
        // In every case the result lies on the screen.
        EXPECT_TRUE(screen.contains(placed));
    }
}

} // namespace
