// Control-mode encoding, decoding and the frame that saves it.
#include "protocol/ControlMode.h"
#include "protocol/Frames.h"

#include <gtest/gtest.h>

using protocol::ControlModeBoxes;

namespace {

struct EncodeCase
{
    ControlModeBoxes boxes;
    int value;
    const char* frame;
};

const EncodeCase kEncodeCases[] = {
    {{.power = true}, 8, "$31;08*"},
    {{.pulseWidth = true}, 4, "$31;04*"},
    {{.prr = true}, 2, "$31;02*"},
    {{.emission = true}, 1, "$31;01*"},
    {{true, true, true, true}, 15, "$31;15*"},
    {{}, 0, "$31;00*"},
    {{.pulseWidth = true, .emission = true}, 5, "$31;05*"},
    {{.power = true, .pulseWidth = true, .emission = true}, 13, "$31;13*"},
};

TEST(ControlMode, EncodesTheCheckedWeightsAsTwoDigits)
{
    for (const auto& c : kEncodeCases) {
        const int value = protocol::encodeControlMode(c.boxes);
        EXPECT_EQ(value, c.value) << c.frame;
        EXPECT_EQ(protocol::composeControlMode(value).value_or("refused"), c.frame);
    }
}

TEST(ControlMode, EveryValueDecodesToTheBoxesThatEncodeIt)
{
    for (int value = 0; value <= 15; ++value) {
        EXPECT_EQ(protocol::encodeControlMode(protocol::decodeControlMode(value)), value);
    }
}

struct DecodeCase
{
    int value;
    ControlModeBoxes boxes;
};

const DecodeCase kDecodeCases[] = {
    {5, {.pulseWidth = true, .emission = true}},
    {8, {.power = true}},
    {10, {.power = true, .prr = true}},
    // Outside 0 to 15: above 15 the power box is always checked, the others follow the low bits.
    {16, {.power = true}},
    {21, {.power = true, .pulseWidth = true, .emission = true}},
    // A negative value clears every box (remainders keep the sign).
    {-1, {}},
    {-7, {}},
};

TEST(ControlMode, DecodesOutOfRangeValuesByRemainders)
{
    for (const auto& c : kDecodeCases) {
        EXPECT_EQ(protocol::decodeControlMode(c.value), c.boxes) << c.value;
    }
}

} // namespace
