// The laser's 27 system parameters: read as one block by query 88 and written back as one
// block by command 66. Each field is three decimal digits, in the fixed order of kSysParamFields.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace protocol {

inline constexpr int kSysParamCount = 27;
inline constexpr int kSysParamDigits = 3;
inline constexpr int kSysParamBlockLength = kSysParamCount * kSysParamDigits; // 81
inline constexpr int kCutoffCount = 20;

// Which panel member a block field belongs to; the cut-off table is one member with 20 entries.
enum class SysParamTarget
{
    PreSimmer,
    PreMark,
    PowMark,
    PowSimH,
    BoardTempH,
    PumpTempH,
    Cutoff,
    LaserBias
};

struct SysParamField
{
    SysParamTarget target;
    int cutoffIndex; // entry of the cut-off table for SysParamTarget::Cutoff, else -1
    int minValue;    // range of the member's edit box
    int maxValue;
};

// Block order: field k (0-based here) sits at reply-body positions 3(k+1) to 3(k+1)+2.
extern const std::array<SysParamField, kSysParamCount> kSysParamFields;

using SysParamValues = std::array<int, kSysParamCount>;

// Reads the 27 fields out of the body of a code-88 reply ("88;" and 81 digits). Each field is
// its three characters read as a number; a field past the end of the body reads as 0, one cut
// short by the end reads from the characters it has.
[[nodiscard]] SysParamValues parseSysParamBody(std::string_view body);

// The 81-digit block: each value as "%03d", concatenated. Values outside 0..999 cannot be
// written as three digits and are refused.
[[nodiscard]] std::optional<std::string> formatSysParamBlock(const SysParamValues& values);

// The code-66 write: "$66;" + write token + "," + block + "*" (91 characters). Refused unless
// the block is exactly 81 digits and the token is a valid one (see isValidWriteToken).
[[nodiscard]] std::optional<std::string> composeSysParamFrame(std::string_view token, std::string_view block);

// The write token stands before every written block (config::writeToken gives the setting's).
// A token that is not four printable characters free of the frame's own marks ("$", "*", ";"
// and ",") would break the frame.
[[nodiscard]] bool isValidWriteToken(std::string_view token);

} // namespace protocol
