// The service area on the panel: the two access levels by the codes of the settings, and the
// write of the 27 system parameters as one frame with its confirmation.
#include "CommandFixture.h"
#include "config/AccessCodes.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QTest>

namespace {

using panel::CTrelmoDlg;

// A few controls of each set, enough to tell which set is open.
const int kServiceSample[] = {IDC_FRAME_SYSTEM, IDC_PRE_SIMMER, IDC_POW_SIM_H,        IDC_FAN_H,
                              IDC_CUTOFF_0,     IDC_CUTOFF_19,  IDC_CUTOFF_LABEL_500, IDC_UPDATE_PARAMS};
// The calibration controls, opened by the calibration code and by the service code alike.
const int kCalibrationSample[] = {IDC_FRAME_FORMULA, IDC_FORMULA_Y, IDC_SLOPE, IDC_INTERCEPT,
                                  IDC_CLEAR_ALARMS};

class ServiceArea : public CommandFixture
{
protected:
    // Both codes are put in the environment before the base SetUp runs, so they are in place once
    // the fixture's dialog exists. The access-code box is enabled so that typing reaches it.
    void SetUp() override
    {
        qputenv(config::kServiceCodeSetting, "svc-Code,9");
        qputenv(config::kCalibrationCodeSetting, "2468");
        CommandFixture::SetUp();
        dlg->enableItem(IDC_ACCESS_CODE, true);
    }
    // The write token is unset as well because one test sets it; left set, it would change the
    // frame of every later test.
    void TearDown() override
    {
        CommandFixture::TearDown();
        qunsetenv(config::kServiceCodeSetting);
        qunsetenv(config::kCalibrationCodeSetting);
        qunsetenv("TRELMO_WRITE_TOKEN");
    }

    QLineEdit* box(int id) const { return qobject_cast<QLineEdit*>(dlg->item(id)); }
    // The signal blocker keeps the new text from the box's handler, so no setter runs and no
    // access level is evaluated.
    void preset(int id, const QString& text)
    {
        const QSignalBlocker blocker(box(id));
        box(id)->setText(text);
    }
    // True only when every id has the given state, so a set that is half open counts as neither
    // open nor closed; the tests check both sides for that reason.
    bool allEnabled(std::span<const int> ids, bool enabled) const
    {
        return std::all_of(ids.begin(), ids.end(), [&](int id) { return dlg->isItemEnabled(id) == enabled; });
    }
    bool serviceOpen() const { return allEnabled(kServiceSample, true); }
    bool serviceClosed() const { return allEnabled(kServiceSample, false); }
    bool calibrationOpen() const { return allEnabled(kCalibrationSample, true); }
    bool calibrationClosed() const { return allEnabled(kCalibrationSample, false); }
    // Starting from everything enabled means a closed set can only have been closed by the
    // evaluation.
    void openEverything()
    {
        for (int id : kServiceSample)
            dlg->enableItem(id, true);
        for (int id : kCalibrationSample)
            dlg->enableItem(id, true);
    }
    void clickUpdate()
    {
        dlg->enableItem(IDC_UPDATE_PARAMS, true);
        qobject_cast<QAbstractButton*>(dlg->item(IDC_UPDATE_PARAMS))->click();
    }
};

enum class Level
{
    None,
    Calibration,
    Service
};

struct LevelCase
{
    const char* text;
    Level level;
};

TEST_F(ServiceArea, TheLevelFollowsTheExactTextOfTheBox)
{
    // Only the exact text counts: another case, a prefix or one extra character opens nothing. The
    // service code opens the calibration set too, so calibration is open for every level but None.
    const LevelCase cases[] = {
        {"60418", Level::None},      {"svc-Code,9", Level::Service}, {"2468", Level::Calibration},
        {"SVC-CODE,9", Level::None}, {"24680", Level::None},         {"", Level::None},
        {"svc-Code,", Level::None},  {"246", Level::None},
    };
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(c.text);
        openEverything();
        dlg->setItemText(IDC_ACCESS_CODE, QString::fromUtf8(c.text));
        dlg->OnEnChangeAccessCode(); // also when the text was already there
        EXPECT_EQ(serviceOpen(), c.level == Level::Service);
        EXPECT_EQ(serviceClosed(), c.level != Level::Service);
        EXPECT_EQ(calibrationOpen(), c.level != Level::None);
        EXPECT_EQ(calibrationClosed(), c.level == Level::None);
        EXPECT_TRUE(dlg->isItemEnabled(IDC_ACCESS_CODE)) << "the box itself stays usable";
        EXPECT_TRUE(sent.empty());
    }
}

TEST_F(ServiceArea, TheCalibrationCodeOpensAtItsLastDigitAndOneMoreCharacterClosesIt)
{
    // From an empty box "24680" is typed one key at a time: only after the fourth key, "2468", is
    // calibration open, and the fifth closes it again.
    preset(IDC_ACCESS_CODE, QString());
    const char* typed = "24680";
    for (int n = 0; n < 5; ++n) {
        QTest::keyClicks(box(IDC_ACCESS_CODE), QString(QChar(typed[n])));
        SCOPED_TRACE(n);
        EXPECT_EQ(calibrationOpen(), n == 3);
        EXPECT_TRUE(serviceClosed());
    }
}

TEST_F(ServiceArea, TheServiceCodeOpensOnlyWithItsLastCharacterAndClosesOnDelete)
{
    // Each character of the ten-character service code is typed separately; only the last (n = 9)
    // opens both sets, and one backspace closes both.
    preset(IDC_ACCESS_CODE, QString());
    const QString code = QStringLiteral("svc-Code,9");
    for (int n = 0; n < code.size(); ++n) {
        QTest::keyClicks(box(IDC_ACCESS_CODE), code.mid(n, 1));
        SCOPED_TRACE(n);
        EXPECT_EQ(serviceOpen(), n == code.size() - 1);
        EXPECT_EQ(calibrationOpen(), n == code.size() - 1);
    }
    QTest::keyClick(box(IDC_ACCESS_CODE), Qt::Key_Backspace);
    EXPECT_TRUE(serviceClosed());
    EXPECT_TRUE(calibrationClosed());
}

TEST_F(ServiceArea, TheEndOfTheReadOutEvaluatesTheBoxAgain)
{
    openEverything();
    preset(IDC_ACCESS_CODE, QStringLiteral("60418"));
    // preset changed the box without its handler, so nothing is evaluated until EnableAfterInit:
    // "60418" closes both sets, and "2468" then opens calibration.
    dlg->EnableAfterInit();
    EXPECT_TRUE(serviceClosed());
    EXPECT_TRUE(calibrationClosed());

    preset(IDC_ACCESS_CODE, QStringLiteral("2468"));
    dlg->EnableAfterInit();
    EXPECT_TRUE(calibrationOpen());
}

// Every box of the block with a value inside its range, and the 81 digits they make.
struct Field
{
    int id;
    const char* text;
};
// Twenty-seven fields in the order of the frame: six fields, sixteen cutoffs, the laser bias, then
// four more cutoffs.
const Field kFields[] = {
    {IDC_PRE_SIMMER, "7"},    {IDC_PRE_MARK, "90"},    {IDC_POW_MARK, "100"},  {IDC_POW_SIM_H, "40"},
    {IDC_BOARD_TEMP_H, "55"}, {IDC_PUMP_TEMP_H, "60"}, {IDC_CUTOFF_0, "850"},  {IDC_CUTOFF_1, "320"},
    {IDC_CUTOFF_2, "210"},    {IDC_CUTOFF_3, "115"},   {IDC_CUTOFF_4, "90"},   {IDC_CUTOFF_5, "150"},
    {IDC_CUTOFF_6, "75"},     {IDC_CUTOFF_7, "65"},    {IDC_CUTOFF_8, "64"},   {IDC_CUTOFF_9, "60"},
    {IDC_CUTOFF_10, "55"},    {IDC_CUTOFF_11, "45"},   {IDC_CUTOFF_12, "44"},  {IDC_CUTOFF_13, "40"},
    {IDC_CUTOFF_14, "1"},     {IDC_CUTOFF_15, "4"},    {IDC_LASER_BIAS, "12"}, {IDC_CUTOFF_16, "350"},
    {IDC_CUTOFF_17, "500"},   {IDC_CUTOFF_18, "3"},    {IDC_CUTOFF_19, "7"},
};
// Each field is zero-padded to three digits: "7" becomes 007, "90" becomes 090, "850" stays. 27 ×
// 3 = 81 digits, grouped here as 18, 48, 3 and 12.
constexpr const char* kBlock = "007090100040055060"
                               "850320210115090150075065064060055045044040001004"
                               "012"
                               "350500003007";

class SysParamWrite : public ServiceArea
{
protected:
    // The fields are preset without their handlers; the service code is then set with its handler
    // running, which opens the area. An ASSERT failure here stops every test built on this
    // fixture.
    void SetUp() override
    {
        ServiceArea::SetUp();
        for (const Field& field : kFields)
            preset(field.id, QString::fromUtf8(field.text));
        // The technician has opened the service area.
        dlg->setItemText(IDC_ACCESS_CODE, QStringLiteral("svc-Code,9"));
        ASSERT_TRUE(serviceOpen());
    }
};

TEST_F(SysParamWrite, TheWriteIsOneFrameOfTokenAndThreeDigitFields)
{
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english);
        setEnglish(english);
        goOnline();
        sent.clear();
        clickUpdate();
        ASSERT_EQ(sent.size(), 1u);
        // "$66;QX66," has 9 characters, then 81 digits and "*": 91 in all. The operate prompt is
        // the same Chinese text in both languages.
        EXPECT_EQ(sent[0], std::string("$66;QX66,") + kBlock + "*");
        EXPECT_EQ(sent[0].size(), 91u);
        EXPECT_EQ(operatePrompt(), QStringLiteral("更新系统参数"));
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("..."));
        EXPECT_EQ(dlg->m_bUserCommand, 1);
        EXPECT_TRUE(pollingStopped());
    }
}

TEST_F(SysParamWrite, TheTokenIsASetting)
{
    // The token from the environment replaces "QX66"; the 81 digits are unchanged.
    qputenv("TRELMO_WRITE_TOKEN", "AB12");
    clickUpdate();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], std::string("$66;AB12,") + kBlock + "*");
}

struct BadValue
{
    int id;
    const char* text;
};

TEST_F(SysParamWrite, ABadValueSendsNothingAndPollingCarriesOn)
{
    // Each case puts one bad value into a box while all the others hold the valid set of kFields.
    const BadValue cases[] = {
        {IDC_PRE_MARK, "80"},  {IDC_LASER_BIAS, "13"}, {IDC_CUTOFF_19, ""},
        {IDC_CUTOFF_5, "abc"}, {IDC_POW_SIM_H, "256"},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.id);
        goOnline();
        // All fields are reset each round because the previous case left its bad value in place.
        for (const Field& field : kFields)
            preset(field.id, QString::fromUtf8(field.text));
        preset(c.id, QString::fromUtf8(c.text));
        dlg->setItemText(IDC_FEEDBACK_PROMPT, QStringLiteral("idle"));
        boxes.clear();
        sent.clear();

        clickUpdate();

        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(boxes.count(), 1u) << "the data exchange's prompt";
        // The focus moves to the bad box, and polling keeps the fast periods it had.
        EXPECT_EQ(dlg->focusWidget(), dlg->item(c.id));
        EXPECT_EQ(dlg->m_bUserCommand, 0);
        EXPECT_EQ(pollPeriod(), protocol::kFastPollMs);
        EXPECT_EQ(watchdogPeriod(), protocol::kFastWatchdogMs);
        EXPECT_EQ(feedbackPrompt(), QStringLiteral("idle"));
    }
}

TEST_F(SysParamWrite, AnEchoEqualToFieldTwentySevenShowsTheSuccessBox)
{
    clickUpdate();
    // "007" equals field 27, CUTOFF_19's "7" padded, so the success box opens with OK and the
    // information icon.
    answer(&CTrelmoDlg::ConfirmSysParams, "007");
    const auto requests = boxes.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, QStringLiteral("系统参数设置成功"));
    EXPECT_EQ(requests[0].buttons, fw::BoxButtons::Ok);
    EXPECT_EQ(requests[0].icon, fw::BoxIcon::Information);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_TRUE(slowPolling());
}

TEST_F(SysParamWrite, RetryAfterAWrongEchoSendsTheBoxesAsTheyAreThen)
{
    clickUpdate();
    sent.clear();
    // Retry is queued as the box's answer, and the hook edits PRE_SIMMER while the failure box is
    // open.
    boxes.queueAnswers({fw::BoxAnswer::Retry});
    // While the failure box is open the technician corrects a value.
    boxes.setWhileOpen([this](const fw::BoxRequest&) { preset(IDC_PRE_SIMMER, QStringLiteral("9")); });
    answer(&CTrelmoDlg::ConfirmSysParams, "008");
    const auto requests = boxes.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, QStringLiteral("设置失败！请重试。"));
    EXPECT_EQ(requests[0].buttons, fw::BoxButtons::RetryCancel);
    EXPECT_EQ(requests[0].icon, fw::BoxIcon::Warning);
    ASSERT_EQ(sent.size(), 1u);
    // The new write reads the boxes after the failure box closes, so the first field now reads
    // 009.
    EXPECT_EQ(sent[0].substr(0, 12), "$66;QX66,009");
    EXPECT_TRUE(slowPolling()) << "polling runs while the new write is on its way";
}

TEST_F(SysParamWrite, CancelAfterAWrongEchoSendsNothing)
{
    clickUpdate();
    sent.clear();
    boxes.queueAnswers({fw::BoxAnswer::Cancel});
    // "x" is a wrong echo; Cancel closes the box without sending, and slow polling resumes.
    answer(&CTrelmoDlg::ConfirmSysParams, "x");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(boxes.count(), 1u);
    EXPECT_TRUE(slowPolling());
}

TEST_F(SysParamWrite, TheEchoIsComparedWithTheBoxAsItIsWhenTheEchoArrives)
{
    clickUpdate();
    // The frame carried "7", but the box now reads "8"; the echo "008" is compared with the box
    // and so succeeds.
    preset(IDC_CUTOFF_19, QStringLiteral("8"));
    answer(&CTrelmoDlg::ConfirmSysParams, "008");
    EXPECT_EQ(boxTexts(), std::vector<QString>{QStringLiteral("系统参数设置成功")});
}

} // namespace
