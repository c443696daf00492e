// The catalogue of codes against itself and the tables read off it: every setting answered by
// a reply row that settles it, every cut inside the receiver's buffer, every value a setting's
// range allows echoed whole by its cut, frames that carry their own code.
#include "protocol/Catalogue.h"
#include "protocol/DispatchTable.h"
#include "protocol/Frames.h"
#include "protocol/Receiver.h"
#include "protocol/Setters.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

using protocol::CodeRow;
using protocol::EchoUse;
using protocol::FrameKind;
using protocol::ReplyCut;

std::string twoDigits(int code)
{
    return std::string{static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10)};
}

std::vector<protocol::SetterRow> allSetters()
{
    std::vector<protocol::SetterRow> setters(protocol::namedSetters().begin(),
                                             protocol::namedSetters().end());
    setters.push_back(protocol::kSetterEmission);
    return setters;
}

TEST(Catalogue, EverySettingHasAReplyRowThatSettlesIt)
{
    for (const protocol::SetterRow& setter : allSetters()) {
        SCOPED_TRACE(std::string(setter.name));
        const protocol::ReplyRow& reply = protocol::replyRow(setter.code);
        EXPECT_EQ(reply.code, setter.code);
        EXPECT_NE(reply.action, protocol::ReplyAction::Nothing);
        EXPECT_TRUE(reply.confirms);
        EXPECT_EQ(reply.nextStep, protocol::kStepUnchanged);
        EXPECT_NE(reply.cut, ReplyCut::None);
        EXPECT_NE(setter.echo, EchoUse::None);
        // Compared echoes are read as a number the laser gives back; a shown one is not compared
        // and lets the receiver restart polling itself.
        EXPECT_EQ(reply.rearms, setter.echo == EchoUse::Shown);
    }
}

TEST(Catalogue, EveryCutFitsTheReceiverAndEveryRangeFitsItsCut)
{
    for (const CodeRow& row : protocol::kCatalogue) {
        const int code = protocol::codeNumber(row.code);
        SCOPED_TRACE(code);
        EXPECT_EQ(&protocol::rowOf(row.code), protocol::findCode(code));
        EXPECT_LE(protocol::kPayloadStart + protocol::cutWidth(row.cut), protocol::kRecvSize - 1);
        if (row.cut == ReplyCut::None) {
            EXPECT_EQ(row.conversion, protocol::ReplyConversion::None);
        }
        if (row.range) {
            // The largest value the panel lets through is echoed whole, or it could never be
            // confirmed.
            EXPECT_LE(std::to_string(row.range->max).size(), protocol::cutWidth(row.cut));
            EXPECT_LE(row.range->min, row.range->max);
        }
        if (row.frame == FrameKind::Text) {
            EXPECT_GE(protocol::cutWidth(row.cut), 3u) << "a text setting's echo needs a payload cut";
        }
    }
}

TEST(Catalogue, OnlyCommandsAreRefusedGuardedOrEchoed)
{
    for (const CodeRow& row : protocol::kCatalogue) {
        SCOPED_TRACE(protocol::codeNumber(row.code));
        const bool command = row.frame != FrameKind::Query && row.frame != FrameKind::None;
        EXPECT_EQ(protocol::confirms(row), command);
        if (!command) {
            EXPECT_FALSE(row.refusedWhileEmitting);
            EXPECT_EQ(row.access, protocol::AccessLevel::None);
            EXPECT_EQ(row.echo, EchoUse::None);
            EXPECT_TRUE(row.setting.empty());
        }
        if (row.frame == FrameKind::None) {
            EXPECT_EQ(row.nextStep, protocol::kStepUnchanged) << "an unasked reply moves no chain";
        }
    }
}

// A frame's text up to its terminator, read within its array (GCC 12 at -O3 takes a plain
// strlen of the constant table for an overread).
template <std::size_t N> std::string textOf(const char (&frame)[N])
{
    return std::string(frame, strnlen(frame, N));
}

TEST(Catalogue, FramesCarryTheirOwnCode)
{
    for (const CodeRow& row : protocol::kCatalogue) {
        const std::string code = twoDigits(protocol::codeNumber(row.code));
        SCOPED_TRACE(code);
        const protocol::CodeFrames& frames = protocol::framesOf(row.code);
        EXPECT_EQ(textOf(frames.prefix), "$" + code + ";");
        EXPECT_EQ(textOf(frames.bare), "$" + code + ";*");
        EXPECT_EQ(textOf(frames.on), "$" + code + ";1*");
        EXPECT_EQ(textOf(frames.off), "$" + code + ";0*");
    }
    EXPECT_EQ(protocol::composeControlMode(5), "$31;05*");
    EXPECT_STREQ(protocol::kPrefixSysParamWrite, "$66;");
}

TEST(Catalogue, NamedSettingsAreFoundAsThemselvesAndKeepTheirGuard)
{
    std::set<std::string_view> names;
    for (const protocol::SetterRow& setter : protocol::namedSetters()) {
        SCOPED_TRACE(std::string(setter.name));
        EXPECT_TRUE(names.insert(setter.name).second) << "names are unique";
        EXPECT_EQ(protocol::setterByName(setter.name), &setter);
        const CodeRow* row = protocol::findCode(setter.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(setter.access, row->access);
        EXPECT_EQ(setter.refusalCheck, row->refusedWhileEmitting);
    }
    EXPECT_EQ(protocol::setterByName("emission"), nullptr);
    EXPECT_EQ(protocol::setterByName("colour"), nullptr);
    // What the service area keeps behind its codes.
    const std::pair<const protocol::SetterRow*, protocol::AccessLevel> guarded[] = {
        {&protocol::kSetterSerialNumber, protocol::AccessLevel::Service},
        {&protocol::kSetterFanL, protocol::AccessLevel::Service},
        {&protocol::kSetterFanH, protocol::AccessLevel::Service},
        {&protocol::namedSetter(protocol::Code::SetSlope), protocol::AccessLevel::Calibration},
        {&protocol::namedSetter(protocol::Code::SetIntercept), protocol::AccessLevel::Calibration},
        {&protocol::kSetterPower, protocol::AccessLevel::None},
        {&protocol::kSetterEmission, protocol::AccessLevel::None},
    };
    for (const auto& [setter, level] : guarded) {
        EXPECT_EQ(setter->access, level) << setter->name;
    }
    EXPECT_EQ(protocol::rowOf(protocol::Code::WriteSysParams).access, protocol::AccessLevel::Service);
    EXPECT_EQ(protocol::rowOf(protocol::Code::ClearAlarms).access, protocol::AccessLevel::Calibration);
    EXPECT_TRUE(protocol::opens(protocol::AccessLevel::Service, protocol::AccessLevel::Calibration));
    EXPECT_FALSE(protocol::opens(protocol::AccessLevel::Calibration, protocol::AccessLevel::Service));
}

TEST(Catalogue, CodesOutsideItHaveNoRow)
{
    for (int code : {-1, 0, 9, 38, 43, 54, 56, 65, 87, 89, 99, 100}) {
        EXPECT_EQ(protocol::findCode(code), nullptr) << code;
    }
}

} // namespace
