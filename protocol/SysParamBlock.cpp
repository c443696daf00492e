/*
 * Describes, reads and writes the 27-field system-parameter block. kSysParamFields maps each block
 * position to its panel member and edit range. parseSysParamBody reads a code-88 reply body,
 * formatSysParamBlock turns values back into the 81 digits, and composeSysParamFrame wraps those
 * digits with a checked write token into the code-66 frame.
 */
#include "protocol/SysParamBlock.h"

#include "protocol/Conversions.h"
#include "protocol/Frames.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace protocol {

namespace {

constexpr SysParamField field(SysParamTarget target, int minValue, int maxValue)
{
    // A cutoffIndex of -1 marks a field that is not an entry of the cut-off table.
    return {target, -1, minValue, maxValue};
}

constexpr SysParamField cutoff(int index)
{
    return {SysParamTarget::Cutoff, index, 0, 999};
}

constexpr int kTokenLength = 4;

} // namespace

// Position in this table is position in the block: LaserBias is field 22, between cut-off entries
// 15 and 16, so entries cannot be regrouped.
const std::array<SysParamField, kSysParamCount> kSysParamFields = {{
    field(SysParamTarget::PreSimmer, 0, 255),
    field(SysParamTarget::PreMark, 90, 250),
    field(SysParamTarget::PowMark, 0, 100),
    field(SysParamTarget::PowSimH, 0, 255),
    field(SysParamTarget::BoardTempH, 0, 99),
    field(SysParamTarget::PumpTempH, 0, 99),
    cutoff(0),
    cutoff(1),
    cutoff(2),
    cutoff(3),
    cutoff(4),
    cutoff(5),
    cutoff(6),
    cutoff(7),
    cutoff(8),
    cutoff(9),
    cutoff(10),
    cutoff(11),
    cutoff(12),
    cutoff(13),
    cutoff(14),
    cutoff(15),
    field(SysParamTarget::LaserBias, 0, 12),
    cutoff(16),
    cutoff(17),
    cutoff(18),
    cutoff(19),
}};

SysParamValues parseSysParamBody(std::string_view body)
{
    SysParamValues values{};
    for (int k = 0; k < kSysParamCount; ++k) {
        // The offset skips the three-character "88;" code, so field 0 starts at 3 and field 26 at
        // 81, and a full body is 84 characters.
        const std::size_t start = static_cast<std::size_t>(kSysParamDigits * (k + 1));
        // substr clamps at the end, so a field cut short reads only the characters that remain.
        values[static_cast<std::size_t>(k)] =
            start < body.size() ? toNumber(body.substr(start, kSysParamDigits)) : 0;
    }
    return values;
}

std::optional<std::string> formatSysParamBlock(const SysParamValues& values)
{
    std::string block;
    block.reserve(kSysParamBlockLength);
    for (int value : values) {
        // The range check guarantees exactly three digits, so the block always totals 81
        // characters.
        if (value < 0 || value > 999)
            return std::nullopt;
        // Three digits plus the terminating null.
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", value);
        block += digits;
    }
    return block;
}

std::optional<std::string> composeSysParamFrame(std::string_view token, std::string_view block)
{
    if (!isValidWriteToken(token) || block.size() != kSysParamBlockLength)
        return std::nullopt;
    for (char c : block) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::string frame = kPrefixSysParamWrite;
    // With the four-character token this gives 4 + 4 + 1 + 81 + 1 = 91 characters.
    frame.append(token).append(",").append(block).append("*");
    return frame;
}

bool isValidWriteToken(std::string_view token)
{
    if (token.size() != kTokenLength)
        return false;
    for (char c : token) {
        // '!'..'~' is printable ASCII without the space.
        if (c < '!' || c > '~' || c == '$' || c == '*' || c == ';' || c == ',')
            return false;
    }
    return true;
}

} // namespace protocol
