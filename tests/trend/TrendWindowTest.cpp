// The trend window with data, drawn: every series in its own colour, the alarm marks and the
// list of changes, the chosen span and the language.
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QImage>
#include <QLineSeries>
#include <QTest>
#include <QTreeWidget>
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
    for (int s = 0; s <= 300; ++s) {
        protocol::StatusSample sample;
        sample.time = start + std::chrono::seconds(s);
        sample.power = 40 + 20 * std::sin(s / 20.0);
        sample.pulseWidth = 100 + s % 50;
        sample.prr = 30 + 10 * std::cos(s / 15.0);
        sample.boardTemp = 28 + s / 30.0;
        sample.pumpTemp = 25 + s / 60.0;
        sample.alarms[1] = s >= 120 && s < 180;
        history.add(sample);
    }
    return history;
}

// Pixels of `image` within a small distance of `colour`.
int pixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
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

class TrendWindowTest : public ::testing::Test
{
protected:
    const SampleClock::time_point start = SampleClock::now() - 10min;
    record::TrendHistory history = warmingUp(start);
    trend::TrendWindow window{history};
};

TEST_F(TrendWindowTest, EverySeriesIsDrawnInItsColourAndAlarmsAsMarks)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.redraw();
    QApplication::processEvents();

    for (int chart = 0; chart < trend::kChartCount; ++chart) {
        const QImage plot =
            window.charts().view(chart)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < trend::kSeriesCount; ++i) {
            const bool onThisChart = (i < 3) == (chart == 0);
            const int pixels = pixelsOf(plot, trend::seriesColour(i));
            SCOPED_TRACE("chart " + std::to_string(chart) + ", series " + std::to_string(i));
            // A five-minute line across a plot hundreds of pixels wide, besides its legend swatch.
            if (onThisChart)
                EXPECT_GT(pixels, 300);
            else
                EXPECT_LT(pixels, 40);
        }
    }
    const QImage upper = window.charts().view(0)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(pixelsOf(upper, trend::alarmMarkColour(true)), 50) << "the raised mark";
    EXPECT_GT(pixelsOf(upper, trend::alarmMarkColour(false)), 50) << "the cleared mark";
}

TEST_F(TrendWindowTest, AlarmChangesAreListedNewestFirst)
{
    window.show();
    window.redraw();
    QTreeWidget* list = window.alarmList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QString raisedAt =
        QDateTime::fromSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::seconds>((start + 120s).time_since_epoch()).count())
            .toString(QStringLiteral("HH:mm:ss"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), raisedAt);
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("电流温度报警"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("出现"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("消除"));

    window.setEnglish(true);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trelmo trend"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Alarm"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("BOARD_tempE"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("raised"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("cleared"));
    EXPECT_EQ(window.spanChoice()->currentText(), QStringLiteral("Last 10 minutes"));
    EXPECT_EQ(list->accessibleName(), QStringLiteral("Alarm changes"));
    EXPECT_EQ(window.spanChoice()->accessibleName(), QStringLiteral("Time span:"));
    window.setEnglish(false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Trelmo 趋势"));
}

TEST_F(TrendWindowTest, TheChosenSpanLimitsThePlotToItsLastMinutes)
{
    window.show();
    const std::pair<int, qsizetype> cases[] = {{0, 61}, {1, 301}, {2, 301}}; // index, points per series
    for (const auto& [index, points] : cases) {
        SCOPED_TRACE(index);
        window.spanChoice()->setCurrentIndex(index); // as the user picks it
        EXPECT_EQ(window.span(), std::chrono::minutes(trend::kSpanMinutes[index]));
        for (int i = 0; i < trend::kSeriesCount; ++i)
            EXPECT_EQ(window.charts().series(i)->count(), points) << "series " << i;
    }
}

} // namespace
