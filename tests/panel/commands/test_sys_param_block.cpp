// The 81-digit block of the system-parameter write.
#include "panel/commands/SysParamBlock.h"

#include <gtest/gtest.h>

namespace {

// Starts from all-zero values and sets only the listed indices; a repeated index keeps its last
// value.
commands::SysParamValues valuesWith(std::initializer_list<std::pair<int, unsigned>> set)
{
    commands::SysParamValues values{};
    for (const auto& [index, value] : set) {
        values[static_cast<std::size_t>(index)] = value;
    }
    return values;
}

TEST(SysParamBlock, PrintsEveryFieldAsThreeDigitsInOrder)
{
    // Each field takes three digits, so index 22 starts at offset 3 × 22 = 66 and index 26 fills
    // offsets 78 to 80, the end of the 81 characters.
    const auto values = valuesWith({{0, 7}, {1, 0}, {2, 100}, {3, 40}, {22, 12}, {26, 999}});
    const auto block = commands::composeSysParamBlock(values);
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 81u);
    EXPECT_EQ(block->substr(0, 12), "007000100040");
    for (int k = 0; k < commands::kSysParamFields; ++k) {
        // Unset fields must read back as "000".
        const unsigned field = static_cast<unsigned>(std::stoul(block->substr(3 * k, 3)));
        EXPECT_EQ(field, values[static_cast<std::size_t>(k)]) << "field " << k + 1;
    }
    EXPECT_EQ(block->substr(66, 3), "012");
    EXPECT_EQ(block->substr(78, 3), "999");
}

TEST(SysParamBlock, RefusesAValueThatDoesNotFitThreeDigits)
{
    // 1000 is refused at the first, a middle and the last index, while 999 is still accepted.
    for (const int index : {0, 13, 26}) {
        EXPECT_FALSE(commands::composeSysParamBlock(valuesWith({{index, 1000}})).has_value()) << index;
    }
    EXPECT_TRUE(commands::composeSysParamBlock(valuesWith({{13, 999}})).has_value());
}

} // namespace
