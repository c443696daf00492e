// The trend window at the size it opens with beside a panel in the middle of screens from
// 1366 x 768 to 2560 x 1440, in both languages and on every span: each series' name in the
// legend, each time label and each axis title is drawn whole (read from the charts' own text
// items and the legend's labels), and the window fits on the screen.
#include "TrendLayoutChecks.h"

#include "trend/WindowPlacement.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using trendtest::expectWholeLegend;
using trendtest::expectWholeTexts;

struct Screen
{
    const char* what;
    QSize size;
};

const Screen kScreens[] = {
    {"1366 x 768", {1366, 768}},   {"1600 x 1000", {1600, 1000}}, {"1920 x 1080", {1920, 1080}},
    {"2400 x 1300", {2400, 1300}}, {"2560 x 1440", {2560, 1440}},
};

class TrendWindowLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel = std::make_unique<panel::CTrelmoDlg>(clock, boxes);
        panel->create();
        QApplication::processEvents();
    }

    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    std::unique_ptr<panel::CTrelmoDlg> panel;
    record::TrendHistory history = trendtest::pastMidnight();
};

TEST_F(TrendWindowLayout, EveryLabelIsWholeAtTheOpeningSize)
{
    const QMargins decoration = trend::decorationOf(*panel);
    for (const Screen& screen : kScreens) {
        const QRect area(QPoint(0, 0), screen.size);
        QRect panelFrame(QPoint(0, 0), panel->frameGeometry().size());
        panelFrame.moveCenter(area.center());
        for (bool english : {false, true}) {
            SCOPED_TRACE(std::string(screen.what) + (english ? ", English" : ", Chinese"));
            trend::TrendWindow window(history);
            window.setEnglish(english);
            window.placeBeside(panelFrame, area, decoration);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            EXPECT_TRUE(area.contains(window.frameGeometry()));
            trendtest::expectEverySeriesNamed(window);
            for (std::chrono::minutes span : {1min, 10min, 60min}) {
                SCOPED_TRACE(std::to_string(span.count()) + " min");
                window.setSpan(span);
                QApplication::processEvents(); // the new ticks of a new plot width, if any
                for (int chart = 0; chart < trend::kChartCount; ++chart) {
                    expectWholeTexts(window.charts().view(chart), *window.charts().timeAxis(chart));
                    expectWholeLegend(window, *window.charts().legend(chart));
                }
            }
        }
    }
}

} // namespace
