// Work deferred until a window first painted itself: it runs once, after the paint, or at the
// latest when its deadline comes for a window that never paints; never for a window that is gone.
#include "fw/widgets/AfterFirstPaint.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

TEST(AfterFirstPaint, RunsOnceAfterTheWindowPaintedAndNotAgainAtItsDeadline)
{
    QWidget window;
    int runs = 0;
    bool paintedBefore = false;
    fw::afterFirstPaint(
        &window,
        [&] {
            ++runs;
            paintedBefore = window.isVisible();
        },
        100ms);
    QTest::qWait(10);
    EXPECT_EQ(runs, 0) << "nothing runs before the window shows";
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000));
    EXPECT_TRUE(paintedBefore);
    QTest::qWait(150); // past the deadline
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowThatNeverPaintsGetsItsWorkAtTheDeadline)
{
    QWidget window; // never shown
    int runs = 0;
    fw::afterFirstPaint(
        &window, [&] { ++runs; }, 20ms);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, 5000));
    QTest::qWait(30);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, WithoutADeadlineItWaitsForThePaintAndAWindowGoneRunsNothing)
{
    int runs = 0;
    {
        auto window = std::make_unique<QWidget>();
        fw::afterFirstPaint(window.get(), [&] { ++runs; });
        fw::afterFirstPaint(
            window.get(), [&] { ++runs; }, 20ms);
    }
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
}

} // namespace
