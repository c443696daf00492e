// The trend window drawn by a real X server (Xvfb) beside the panel in the middle of the screen,
// at the size it opens with, in both languages: the whole screen is kept as a build artefact
// (build/<preset>/screenshots/trend-<width>x<height>-<zh|en>.png), and every legend name, time
// label and axis title is whole there too. The screen's size comes from the server
// (TRELMO_XVFB_SCREEN for tests/support/with_xvfb.sh).
#include "TrendLayoutChecks.h"

#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/testing/VirtualClock.h"
#include "panel/CTrelmoDlg.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(TrendScreenshot, BesideThePanelInBothLanguages)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on Xvfb";
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    fw::VirtualClock clock;
    fw::ScriptedMessageBoxes boxes;
    panel::CTrelmoDlg panel(clock, boxes);
    panel.create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QRect frame = panel.frameGeometry();
    frame.moveCenter(area.center());
    panel.move(frame.topLeft());
    const record::TrendHistory history = trendtest::pastMidnight();
    const QString size =
        QStringLiteral("%1x%2").arg(screen->geometry().width()).arg(screen->geometry().height());
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Chinese");
        if ((panel.m_bEnglish != 0) != english)
            panel.OnBnClickedLanguage();
        trend::TrendWindow window(history);
        window.setEnglish(english);
        window.placeBeside(panel);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(200); // let the server finish drawing
        EXPECT_TRUE(area.contains(window.frameGeometry()));
        trendtest::expectEverySeriesNamed(window);
        for (int chart = 0; chart < trend::kChartCount; ++chart) {
            trendtest::expectWholeTexts(window.charts().view(chart), *window.charts().timeAxis(chart));
            trendtest::expectWholeLegend(window, *window.charts().legend(chart));
        }
        const QString dir = QStringLiteral(TRELMO_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        const QString name = QStringLiteral("%1/trend-%2-%3.png")
                                 .arg(dir, size, english ? QStringLiteral("en") : QStringLiteral("zh"));
        EXPECT_TRUE(screen->grabWindow(0).save(name)) << name.toStdString();
    }
}

} // namespace
