// The data exchange: range checks with their prompts, where a failed transfer stops, and the
// lock-out of change notifications while a transfer runs.
#include "PanelFixture.h"
#include "res/resource.h"

#include <QSignalSpy>

namespace {

// One row of the range table: the edit to fill, the text typed into it, whether the whole transfer
// then succeeds, and the two bounds the failure prompt must name.
struct RangeCase
{
    int id;
    const char* text;
    bool passes;
    unsigned low, high; // the bounds the prompt names when the value fails
};

// Rows sit at the edges of each range: the highest value that passes next to one above it, and,
// where the low bound is not zero, a value just below it. For example IDC_PRR passes at 4001,
// fails at 4002 and fails at 0 because its low bound is 1.
const RangeCase kRangeCases[] = {
    {IDC_PRR, "4001", true, 1, 4001},        {IDC_PRR, "4002", false, 1, 4001},
    {IDC_PRR, "0", false, 1, 4001},          {IDC_DEF_PRR, "4000", true, 1, 4000},
    {IDC_DEF_PRR, "4001", false, 1, 4000},   {IDC_FAN_H, "300", true, 0, 300},
    {IDC_FAN_H, "301", false, 0, 300},       {IDC_FAN_L, "300", true, 0, 300},
    {IDC_FAN_L, "301", false, 0, 300},       {IDC_POWER, "100", true, 0, 100},
    {IDC_POWER, "101", false, 0, 100},       {IDC_PULSE_WIDTH, "600", true, 1, 600},
    {IDC_PULSE_WIDTH, "601", false, 1, 600}, {IDC_DEF_PULSE, "501", false, 1, 500},
    {IDC_PRE_MARK, "89", false, 90, 250},    {IDC_PRE_MARK, "90", true, 90, 250},
    {IDC_PRE_MARK, "251", false, 90, 250},   {IDC_DEF_SIMMER, "256", false, 0, 255},
    {IDC_POW_SIM_H, "256", false, 0, 255},   {IDC_LASER_BIAS, "12", true, 0, 12},
    {IDC_LASER_BIAS, "13", false, 0, 12},    {IDC_PUMP_TEMP_H, "99", true, 0, 99},
    {IDC_BOARD_TEMP_H, "99", true, 0, 99},   {IDC_CUTOFF_19, "1000", false, 0, 999},
    {IDC_CUTOFF_0, "999", true, 0, 999},     {IDC_SLOPE, "999", true, 0, 999},
    {IDC_INTERCEPT, "999", true, 0, 999},
};

TEST_F(PanelFixture, RangeChecksPassOrStopWithTheRangePrompt)
{
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        // Each case starts from a transfer that must pass. A failed case before it wrote the
        // stored values back into the controls, so this transfer succeeds, and clearing the boxes
        // afterwards leaves only this case's prompt to count.
        dlg->setItemText(IDC_SN, QString());
        dlg->enableItem(c.id); // as when the operator has typed into it
        ASSERT_TRUE(dlg->updateData(true));
        boxes.clear();

        dlg->setItemText(c.id, QString::fromLatin1(c.text));
        // The serial number works as a marker: it reaches m_strSN only if the transfer runs past
        // the edit under test.
        dlg->setItemText(IDC_SN, QStringLiteral("SN-LATER")); // the last member of the order
        EXPECT_EQ(dlg->updateData(true), c.passes);
        if (c.passes) {
            EXPECT_EQ(boxes.count(), 0u);
            EXPECT_EQ(dlg->m_strSN, QStringLiteral("SN-LATER"));
        } else {
            ASSERT_EQ(boxes.count(), 1u);
            const QString text = boxes.requests().front().text;
            // The prompt must contain both bounds as decimal text; for the IDC_PRE_MARK row with
            // "89" that is "90" and "250".
            EXPECT_TRUE(text.contains(QString::number(c.low)) && text.contains(QString::number(c.high)))
                << text.toStdString();
            // After a failure, focus goes to the edit that held the rejected value.
            EXPECT_EQ(dlg->focusWidget(), dlg->item(c.id));
            EXPECT_EQ(dlg->m_strSN, QString()); // later members keep their old values
            dlg->updateData(false);             // the rejected value was not stored
            // Writing the members back rewrites each control from its member, so a text other than
            // the typed one shows the member still holds its earlier value.
            EXPECT_NE(dlg->itemText(c.id), QString::fromLatin1(c.text));
        }
    }
}

// The transfer goes through the members in order and stops at the first failure. Power, which
// comes before the cleared cut-off entry, takes 42, while the cut-off entry and the pump limit
// after it keep 115 and 50.
TEST_F(PanelFixture, EmptyNumericEditStopsTheTransferThereWithTheUnsignedPrompt)
{
    dlg->enableItem(IDC_CUTOFF_3);
    dlg->setItemText(IDC_POWER, QStringLiteral("42"));       // before the cleared entry
    dlg->setItemText(IDC_CUTOFF_3, QString());               // cut-off entry 3
    dlg->setItemText(IDC_PUMP_TEMP_H, QStringLiteral("77")); // after it
    EXPECT_FALSE(dlg->updateData(true));
    EXPECT_EQ(dlg->m_nPower, 42u);
    EXPECT_EQ(dlg->m_nCutoff[3], 115u);
    EXPECT_EQ(dlg->m_nPumpTempH, 50u);
    ASSERT_EQ(boxes.count(), 1u);
    // An empty text gets the not-unsigned prompt rather than a range prompt, and the prompt's
    // parent is the dialog.
    EXPECT_EQ(boxes.requests().front().text, dlg->Text(res::Str::PromptNotUnsigned));
    EXPECT_EQ(boxes.requests().front().parent, dlg.get());
    EXPECT_EQ(dlg->focusWidget(), dlg->item(IDC_CUTOFF_3));
}

TEST_F(PanelFixture, TextsThatAreNotUnsignedNumbersFail)
{
    // Each text must fail with exactly one prompt: a minus sign, trailing letters, letters only,
    // one more than the largest 32-bit unsigned value, a plus sign and an inner space.
    for (const char* text : {"-1", "12a", "abc", "4294967296", "+5", "1 2"}) {
        boxes.clear();
        dlg->setItemText(IDC_POWER, QString::fromLatin1(text));
        EXPECT_FALSE(dlg->updateData(true)) << text;
        EXPECT_EQ(boxes.count(), 1u) << text;
    }
    // Surrounding spaces and leading zeros are accepted, and each of these texts reads as 7.
    for (const char* text : {"7", " 7 ", "007"}) {
        boxes.clear();
        dlg->setItemText(IDC_POWER, QString::fromLatin1(text));
        EXPECT_TRUE(dlg->updateData(true)) << text;
        EXPECT_EQ(dlg->m_nPower, 7u) << text;
    }
}

TEST_F(PanelFixture, TransferToTheControlsWritesPlainDecimalAndTexts)
{
    dlg->m_nPrr = 4001;
    dlg->m_nCutoff[19] = 7;
    dlg->m_nAlarmCount[2] = 12;
    dlg->m_strFirmware = QStringLiteral("V1.0 <b>x</b>");
    dlg->m_strSN = QStringLiteral("QX2018");
    ASSERT_TRUE(dlg->updateData(false));
    EXPECT_EQ(dlg->itemText(IDC_PRR), QStringLiteral("4001"));
    EXPECT_EQ(dlg->itemText(IDC_CUTOFF_19), QStringLiteral("7"));
    EXPECT_EQ(dlg->itemText(IDC_ALARM_COUNT_2), QStringLiteral("12"));
    // Markup in the firmware string is written through as literal text.
    EXPECT_EQ(dlg->itemText(IDC_FIRMWARE), QStringLiteral("V1.0 <b>x</b>")); // shown as text, not markup
    EXPECT_EQ(dlg->itemText(IDC_SN), QStringLiteral("QX2018"));
}

TEST_F(PanelFixture, NotificationsAreLockedOutDuringTransfers)
{
    // routed counts every change notification the dialog passes on to a handler.
    QSignalSpy routed(dlg.get(), &fw::Dialog::routed);
    dlg->m_nPower = 33;
    dlg->m_nDefPrr = 44;
    dlg->updateData(false); // writes the texts of edits that have change handlers
    EXPECT_EQ(dlg->itemText(IDC_POWER), QStringLiteral("33"));
    // The transfer wrote the power edit, which has a change handler, yet no notification was sent.
    EXPECT_EQ(routed.count(), 0);

    // Writing the text directly does notify: entry 12 (index 11) is the power setter.
    dlg->setItemText(IDC_POWER, QStringLiteral("34"));
    ASSERT_EQ(routed.count(), 1);
    // The signal's first argument indexes the event table, and that entry's handler name
    // identifies which handler received the change.
    EXPECT_STREQ(panel::CTrelmoDlg::eventTable()[routed.front().front().toInt()].handlerName,
                 "OnChangePower");
}

TEST_F(PanelFixture, PromptsFollowTheLanguageShownWhenTheyAppear)
{
    dlg->OnBnClickedLanguage(); // English
    dlg->setItemText(IDC_POWER, QStringLiteral("101"));
    EXPECT_FALSE(dlg->updateData(true));
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.requests().front().text, QStringLiteral("Please enter a whole number from 0 to 100."));
    dlg->OnBnClickedLanguage(); // Chinese
    // The edit still holds 101, because a failed transfer leaves the control's text alone, so the
    // same failure now gives a prompt in the language shown at that moment.
    EXPECT_FALSE(dlg->updateData(true));
    ASSERT_EQ(boxes.count(), 2u);
    EXPECT_EQ(boxes.requests().back().text, QStringLiteral("请输入 0 到 100 之间的整数。"));
}

} // namespace
