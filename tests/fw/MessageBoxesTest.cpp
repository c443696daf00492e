/*
 * Tests two message box services. ScriptedMessageBoxes answers first from a queue and then from a
 * default, records every request, can run a hook while a box is open, and can hold a box until the
 * test closes it or a stop is raised. QtMessageBoxes shows a real QMessageBox on the window
 * thread, even when another thread asks for it, and turns the pressed button into an answer. The
 * real-box tests press buttons from timers on the window thread, so those timers fire only while
 * that thread runs an event loop.
 */
#include "fw/testing/ScriptedMessageBoxes.h"
#include "fw/widgets/QtMessageBoxes.h"

#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testing_support::waitFor;

namespace {

// A request with one Ok button, the error icon and a fixed caption; each test changes only the
// fields it needs.
fw::BoxRequest errorBox(const QString& text)
{
    return {nullptr, text, QStringLiteral("Application Error"), fw::BoxButtons::Ok, fw::BoxIcon::Error, {}};
}

TEST(ScriptedMessageBoxes, AnswersFromTheScriptThenTheDefaultAndRecordsEveryBox)
{
    fw::ScriptedMessageBoxes boxes;
    // The two queued answers are used first, so boxes 0 and 1 get Retry and Cancel, and boxes 2
    // and 3 get the default Ok.
    boxes.queueAnswers({fw::BoxAnswer::Retry, fw::BoxAnswer::Cancel});
    boxes.setDefaultAnswer(fw::BoxAnswer::Ok);
    const fw::BoxAnswer expected[] = {fw::BoxAnswer::Retry, fw::BoxAnswer::Cancel, fw::BoxAnswer::Ok,
                                      fw::BoxAnswer::Ok};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(boxes.show(errorBox(QString::number(i))), expected[i]) << "box " << i;
    // Requests are kept in the order they were shown, so entry 2 is the box whose text is "2".
    const auto requests = boxes.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].text, "2");
    EXPECT_EQ(requests[2].caption, "Application Error");
    EXPECT_EQ(requests[2].icon, fw::BoxIcon::Error);
}

TEST(ScriptedMessageBoxes, HookRunsWhileTheBoxIsOpen)
{
    fw::ScriptedMessageBoxes boxes;
    std::vector<std::size_t> countsSeenByHook;
    // The hook runs inside show after the box has been counted, so it sees a count of 1, not 0.
    boxes.setWhileOpen([&](const fw::BoxRequest& request) {
        EXPECT_EQ(request.text, "open");
        countsSeenByHook.push_back(boxes.count());
    });
    boxes.show(errorBox("open"));
    EXPECT_EQ(countsSeenByHook, std::vector<std::size_t>{1});
}

TEST(ScriptedMessageBoxes, RecordsBoxesFromManyThreads)
{
    fw::ScriptedMessageBoxes boxes;
    std::vector<std::thread> threads;
    // Four threads each show 100 boxes; a count of exactly 400 means no box was lost when calls
    // ran at the same time.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                boxes.show(errorBox("x"));
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(boxes.count(), 400u);
}

TEST(ScriptedMessageBoxes, AHeldBoxIsLeftWhenTheStopIsRaised)
{
    fw::ScriptedMessageBoxes boxes;
    boxes.setHoldOpen(true);
    const fw::StopToken stop;
    // The answer starts as Ok, so nullopt afterwards proves that showUnlessStopped returned it
    // because of the stop.
    std::optional<fw::BoxAnswer> answer = fw::BoxAnswer::Ok;
    std::thread caller([&] { answer = boxes.showUnlessStopped(errorBox("held"), stop); });
    // Raising the stop only after the box is held makes the test cover leaving a box that is open,
    // not giving up before it opens.
    ASSERT_TRUE(waitFor([&] { return boxes.heldNow() == 1; }));
    stop.request();
    caller.join();
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_EQ(boxes.heldNow(), 0u);
}

TEST(ScriptedMessageBoxes, AHeldBoxClosedByTheTestGivesItsAnswer)
{
    fw::ScriptedMessageBoxes boxes;
    boxes.setHoldOpen(true);
    boxes.queueAnswers({fw::BoxAnswer::Retry});
    const fw::StopToken stop;
    std::optional<fw::BoxAnswer> answer;
    std::thread caller([&] { answer = boxes.showUnlessStopped(errorBox("held"), stop); });
    ASSERT_TRUE(waitFor([&] { return boxes.heldNow() == 1; }));
    // Closing the held box releases the caller with the next queued answer, Retry.
    boxes.closeHeldBoxes();
    caller.join();
    EXPECT_EQ(answer, fw::BoxAnswer::Retry);
}

// Presses `button` on the modal box as soon as one is shown.
void pressWhenShown(QMessageBox::StandardButton button, std::atomic<int>* seen = nullptr,
                    QString* text = nullptr)
{
    // Polls every 2 ms and does nothing until a QMessageBox is the active modal widget; then it
    // records, clicks the button and asks for its own deletion.
    auto* poll = new QTimer(qApp);
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, [poll, button, seen, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (seen)
            ++*seen;
        if (text)
            *text = box->text();
        box->button(button)->click();
        poll->deleteLater();
    });
    poll->start();
}

// One row of the table: the buttons offered, the button clicked and the answer show must return.
struct ButtonCase
{
    fw::BoxButtons buttons;
    QMessageBox::StandardButton pressed;
    fw::BoxAnswer expected;
};

class QtMessageBoxesButtons : public testing::TestWithParam<ButtonCase>
{
};

TEST_P(QtMessageBoxesButtons, ReturnsTheButtonPressedOnTheWindowThread)
{
    fw::QtMessageBoxes boxes;
    pressWhenShown(GetParam().pressed);
    fw::BoxRequest request = errorBox("text");
    request.buttons = GetParam().buttons;
    EXPECT_EQ(boxes.show(request), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, QtMessageBoxesButtons,
    testing::Values(ButtonCase{fw::BoxButtons::Ok, QMessageBox::Ok, fw::BoxAnswer::Ok},
                    ButtonCase{fw::BoxButtons::RetryCancel, QMessageBox::Retry, fw::BoxAnswer::Retry},
                    ButtonCase{fw::BoxButtons::RetryCancel, QMessageBox::Cancel, fw::BoxAnswer::Cancel}));

// The box is asked for by a worker thread; the click comes from a timer on the window thread, and
// seen equal to 1 together with the matching text shows that box was the one on screen.
TEST(QtMessageBoxes, ABoxAskedForByAnotherThreadIsShownOnTheWindowThread)
{
    fw::QtMessageBoxes boxes;
    QString shownText;
    std::atomic<int> seen = 0;
    pressWhenShown(QMessageBox::Ok, &seen, &shownText);
    std::atomic<bool> back = false;
    fw::BoxAnswer answer = fw::BoxAnswer::Cancel;
    std::thread caller([&] {
        answer = boxes.show(errorBox("from the monitor"));
        back = true;
    });
    ASSERT_TRUE(waitFor([&] { return back.load(); }));
    caller.join();
    EXPECT_EQ(answer, fw::BoxAnswer::Ok);
    EXPECT_EQ(seen.load(), 1);
    EXPECT_EQ(shownText, "from the monitor");
}

TEST(QtMessageBoxes, ACallerOnAnotherThreadGivesUpOnStopWhileTheBoxStaysUp)
{
    fw::QtMessageBoxes boxes;
    const fw::StopToken stop;
    std::atomic<bool> back = false;
    std::optional<fw::BoxAnswer> answer = fw::BoxAnswer::Ok;
    bool boxStillUpWhenCallerBack = false;
    // Once the box is up (inside its nested loop), raise the stop and watch the caller return.
    auto* poll = new QTimer(qApp);
    poll->setInterval(2);
    // Runs inside the box's nested loop: it stops polling, raises the stop, waits for the caller
    // to return while the box stays visible, and only then closes the box.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll->stop();
        stop.request();
        boxStillUpWhenCallerBack = waitFor([&] { return back.load(); }) && box->isVisible();
        box->button(QMessageBox::Ok)->click();
        poll->deleteLater();
    });
    poll->start();
    std::thread caller([&] {
        answer = boxes.showUnlessStopped(errorBox("abandoned"), stop);
        back = true;
    });
    // Waits for the caller to return and for the box to close, so the box is gone before the test
    // ends.
    ASSERT_TRUE(waitFor([&] { return back.load() && QApplication::activeModalWidget() == nullptr; }));
    caller.join();
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_TRUE(boxStillUpWhenCallerBack);
}

} // namespace

namespace {

TEST(QtMessageBoxes, ButtonsShowTheCaptionsOfTheLanguageShown)
{
    fw::QtMessageBoxes boxes;
    struct Case
    {
        fw::BoxButtons buttons;
        fw::BoxButtonTexts texts;
        QMessageBox::StandardButton press;
        fw::BoxAnswer answer;
        QStringList captions;
    };
    const fw::BoxButtonTexts chinese{QStringLiteral("确定"), QStringLiteral("重试"), QStringLiteral("取消")};
    // Captions are sorted before they are compared, so button order does not matter: 取 (U+53D6)
    // sorts before 重 (U+91CD). With empty texts, Qt's own "OK" is expected.
    const Case cases[] = {
        {fw::BoxButtons::Ok, chinese, QMessageBox::Ok, fw::BoxAnswer::Ok, {QStringLiteral("确定")}},
        {fw::BoxButtons::RetryCancel,
         chinese,
         QMessageBox::Retry,
         fw::BoxAnswer::Retry,
         {QStringLiteral("取消"), QStringLiteral("重试")}},
        {fw::BoxButtons::Ok, {}, QMessageBox::Ok, fw::BoxAnswer::Ok, {QStringLiteral("OK")}}, // Qt's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.captions.join(u',').toStdString());
        fw::BoxRequest request = errorBox("text");
        request.buttons = c.buttons;
        request.buttonTexts = c.texts;
        QStringList captions;
        // A zero timeout fires inside show's modal loop, after the box is up; it reads every
        // caption and then clicks the button for this case.
        QTimer::singleShot(0, [&captions, &c] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* button : box->buttons())
                captions << button->text();
            captions.sort();
            box->button(c.press)->click();
        });
        EXPECT_EQ(boxes.show(request), c.answer);
        EXPECT_EQ(captions, c.captions);
    }
}

TEST(BoxButtonTexts, AreWhatTheProgramLastSet)
{
    fw::setBoxButtonTexts({QStringLiteral("确定"), QStringLiteral("重试"), QStringLiteral("取消")});
    EXPECT_EQ(fw::boxButtonTexts().retry, QStringLiteral("重试"));
    // Resets the texts to empty; ok is then empty, as the check below shows.
    fw::setBoxButtonTexts({});
    EXPECT_TRUE(fw::boxButtonTexts().ok.isEmpty());
}

} // namespace
