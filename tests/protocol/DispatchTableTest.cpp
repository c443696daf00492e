// The reply table and the chain-step table: the chains they form and the catalogue's cuts.
#include "protocol/DispatchTable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using protocol::ChainStep;
using protocol::StepAction;

int codeOfQuery(const char* query)
{
    // "$NN;*"
    return (query[1] - '0') * 10 + (query[2] - '0');
}

// Runs one chain from the step a first reply leaves, with a laser that answers every query
// with a reply of the same code. Returns the queries sent; `finished` tells whether it ended by
// finishing the read-out.
std::vector<std::string> walk(int firstReplyCode, bool& finished)
{
    std::vector<std::string> queries;
    finished = false;
    int step = protocol::replyRow(firstReplyCode).nextStep;
    for (int guard = 0; guard < 50; ++guard) {
        const ChainStep what = protocol::chainStep(step);
        if (what.action == StepAction::FinishReadout) {
            finished = true;
            step = protocol::kStepIdle;
            continue;
        }
        if (what.action == StepAction::Idle)
            break;
        queries.emplace_back(what.query);
        const int next = protocol::replyRow(codeOfQuery(what.query)).nextStep;
        if (next != protocol::kStepUnchanged)
            step = next;
    }
    return queries;
}

TEST(DispatchTable, ReadoutChainRunsFromTheBlockToTheFinish)
{
    bool finished = false;
    const std::vector<std::string> expected = {"$10;*", "$11;*", "$19;*", "$21;*", "$22;*", "$23;*",
                                               "$24;*", "$25;*", "$36;*", "$41;*", "$42;*", "$26;*"};
    EXPECT_EQ(walk(88, finished), expected);
    EXPECT_TRUE(finished);
}

TEST(DispatchTable, StatusChainRunsFromThePinsToTheBoardTemperature)
{
    bool finished = true;
    const std::vector<std::string> expected = {"$13;*", "$14;*", "$15;*", "$16;*",
                                               "$17;*", "$18;*", "$20;*", "$37;*"};
    EXPECT_EQ(walk(12, finished), expected);
    EXPECT_FALSE(finished);
}

TEST(DispatchTable, ChainsSideBySideEachAskForTheirOwnSuccessor)
{
    // Replies of both chains interleaved: each sets the step of its own chain.
    const std::pair<int, const char*> interleaved[] = {
        {10, "$11;*"}, {12, "$13;*"}, {11, "$19;*"}, {13, "$14;*"}, {19, "$21;*"}, {14, "$15;*"},
    };
    for (const auto& [code, query] : interleaved) {
        SCOPED_TRACE("reply " + std::to_string(code));
        const ChainStep next = protocol::chainStep(protocol::replyRow(code).nextStep);
        ASSERT_EQ(next.action, StepAction::SendQuery);
        EXPECT_STREQ(next.query, query);
    }
}

TEST(DispatchTable, UnknownCodesChangeNothing)
{
    for (int code : {0, -1, 1, 9, 38, 43, 54, 56, 65, 87, 89, 99, 100}) {
        SCOPED_TRACE(code);
        const protocol::ReplyRow& row = protocol::replyRow(code);
        EXPECT_EQ(row.action, protocol::ReplyAction::Nothing);
        EXPECT_EQ(row.nextStep, protocol::kStepUnchanged);
        EXPECT_FALSE(row.confirms);
        EXPECT_FALSE(row.rearms);
    }
}

TEST(DispatchTable, ConfirmationsLeaveTheChainWhereItWas)
{
    std::set<int> rearming;
    for (const protocol::ReplyRow& row : protocol::replyRows()) {
        SCOPED_TRACE(row.code);
        if (row.confirms) {
            EXPECT_EQ(row.nextStep, protocol::kStepUnchanged);
        }
        if (row.rearms) {
            EXPECT_TRUE(row.confirms);
            rearming.insert(row.code);
        }
    }
    // Only these confirmations are taken without comparison; the receiver re-arms for them.
    EXPECT_EQ(rearming, (std::set<int>{27, 44, 45, 55}));
}

// Every row of the catalogue, and only those, is a row of the reply table, with its action, its
// cut and its conversion; a row added to the catalogue is checked here without a change.
TEST(DispatchTable, EachCodeGetsTheRowOfTheCatalogue)
{
    for (const protocol::CodeRow& row : protocol::kCatalogue) {
        const int code = protocol::codeNumber(row.code);
        SCOPED_TRACE(code);
        const protocol::ReplyRow& reply = protocol::replyRow(code);
        EXPECT_EQ(reply.code, code);
        EXPECT_EQ(reply.action, row.action);
        EXPECT_EQ(reply.cut, row.cut);
        EXPECT_EQ(reply.conversion, row.conversion);
        EXPECT_EQ(reply.confirms, protocol::confirms(row));
        EXPECT_EQ(reply.nextStep, row.nextStep);
    }
    const auto rows = protocol::replyRows();
    EXPECT_EQ(rows.size(), protocol::kCatalogue.size());
    EXPECT_TRUE(std::ranges::is_sorted(rows, {}, &protocol::ReplyRow::code));
    for (const protocol::ReplyRow& reply : rows)
        EXPECT_NE(protocol::findCode(reply.code), nullptr) << reply.code;
}

// Reply 18 carries a flag and reply 19 two digits per alarm: their cuts follow the alarm count.
TEST(DispatchTable, TheAlarmRepliesAreCutForEveryAlarm)
{
    const auto alarms = static_cast<std::size_t>(protocol::kAlarmCount);
    EXPECT_EQ(protocol::cutWidth(protocol::replyRow(19).cut), 2 * alarms);
    EXPECT_GE(protocol::cutWidth(protocol::replyRow(18).cut), alarms);
}

TEST(DispatchTable, StepsOutsideTheTableAreIdle)
{
    for (int step : {0, 20, 23, -1, 99}) {
        SCOPED_TRACE(step);
        EXPECT_EQ(protocol::chainStep(step).action, StepAction::Idle);
    }
    EXPECT_EQ(protocol::chainStep(11).action, StepAction::FinishReadout);
}

} // namespace
