/*
 * Builds the reply table from the catalogue at compile time, together with a code-indexed pointer
 * array into it and a small table of chain steps searched linearly. replyRowOf turns a catalogue
 * row into a reply row, and sortedReplyRows gathers these rows in the order of the catalogue's row
 * index. rowsByCode then points each code at its row or at the shared unknown row. replyRow
 * answers with one bounds check and one array read, while chainStep scans kStepRows and falls back
 * to idle.
 */
#include "protocol/DispatchTable.h"

#include "protocol/Frames.h"

#include <array>
#include <cstddef>

namespace protocol {

namespace {

// The reply row of a catalogue row: a command's reply settles the operator command it answers,
// and one taken without comparison also lets the receiver restart polling itself.
constexpr ReplyRow replyRowOf(const CodeRow& row)
{
    // Rearming needs both a confirming reply and an echo that is not compared: a confirming row
    // whose echo is EchoUse::Compared settles the command but does not rearm.
    const bool settles = confirms(row);
    return {codeNumber(row.code), row.action, row.cut,
            row.conversion,       settles,    settles && row.echo != EchoUse::Compared,
            row.nextStep};
}

constexpr std::size_t kRowCount = kCatalogue.size();

consteval std::array<ReplyRow, kRowCount> sortedReplyRows()
{
    std::array<ReplyRow, kRowCount> rows{};
    std::size_t n = 0;
    // Negative entries of the index are skipped. Each non-negative entry names the catalogue row
    // placed next, so the output follows the index's order.
    for (const short index : catalogue_detail::kRowIndex)
        if (index >= 0)
            rows[n++] = replyRowOf(kCatalogue[static_cast<std::size_t>(index)]);
    return rows;
}

// In code order.
constexpr std::array<ReplyRow, kRowCount> kReplyRows = sortedReplyRows();

// Code 0, with no action, cut or conversion; it neither confirms nor rearms, and it leaves the
// chain step unchanged.
constexpr ReplyRow kUnknownRow = {0,     ReplyAction::Nothing, ReplyCut::None, ReplyConversion::None, false,
                                  false, kStepUnchanged};

// Each code's row, the unknown row where the catalogue has none.
consteval std::array<const ReplyRow*, kCodeLimit> rowsByCode()
{
    std::array<const ReplyRow*, kCodeLimit> byCode{};
    // Filling first makes every code without a catalogue row point at kUnknownRow, never at null.
    byCode.fill(&kUnknownRow);
    for (const ReplyRow& row : kReplyRows)
        byCode[static_cast<std::size_t>(row.code)] = &row;
    return byCode;
}

constexpr std::array<const ReplyRow*, kCodeLimit> kRowsByCode = rowsByCode();

struct StepRow
{
    int step;
    ChainStep what;
};

// The rows are listed in read-out order rather than step order: step 9 is followed by 21 and 22
// before 10. Lookup goes by the step field, so the order matters only when a step number appears
// twice, and then the first row wins.
constexpr StepRow kStepRows[] = {
    {1, {StepAction::SendQuery, kQuerySerialNumber, Chain::Readout}},
    {2, {StepAction::SendQuery, kQueryFirmware, Chain::Readout}},
    {3, {StepAction::SendQuery, kQueryAlarmCounts, Chain::Readout}},
    {4, {StepAction::SendQuery, kQueryDefSimmer, Chain::Readout}},
    {5, {StepAction::SendQuery, kQuerySimmerMax, Chain::Readout}},
    {6, {StepAction::SendQuery, kQueryDefPrr, Chain::Readout}},
    {7, {StepAction::SendQuery, kQueryDefPulse, Chain::Readout}},
    {8, {StepAction::SendQuery, kQueryExtPrr, Chain::Readout}},
    {9, {StepAction::SendQuery, kQueryReadoutStep36, Chain::Readout}},
    {21, {StepAction::SendQuery, kQuerySlope, Chain::Readout}},
    {22, {StepAction::SendQuery, kQueryIntercept, Chain::Readout}},
    {10, {StepAction::SendQuery, kQueryControlMode, Chain::Readout}},
    {11, {StepAction::FinishReadout, nullptr, Chain::Readout}},
    {12, {StepAction::SendQuery, kQueryPower, Chain::Status}},
    {13, {StepAction::SendQuery, kQueryMo, Chain::Status}},
    {14, {StepAction::SendQuery, kQueryPa, Chain::Status}},
    {15, {StepAction::SendQuery, kQueryPulseWidth, Chain::Status}},
    {16, {StepAction::SendQuery, kQueryPrr, Chain::Status}},
    {17, {StepAction::SendQuery, kQueryAlarmFlags, Chain::Status}},
    {18, {StepAction::SendQuery, kQueryPumpTemp, Chain::Status}},
    {19, {StepAction::SendQuery, kQueryBoardTemp, Chain::Status}},
    {kStepIdle, {StepAction::Idle, nullptr, Chain::None}},
};

} // namespace

const ReplyRow& replyRow(int code)
{
    // The bounds check comes first, so a negative or too-large code never indexes the array.
    return code >= 0 && code < kCodeLimit ? *kRowsByCode[static_cast<std::size_t>(code)] : kUnknownRow;
}

std::span<const ReplyRow> replyRows()
{
    return kReplyRows;
}

ChainStep chainStep(int step)
{
    for (const StepRow& row : kStepRows) {
        if (row.step == step)
            return row.what;
    }
    // Any step number not listed acts as idle, with no query and no chain.
    return {StepAction::Idle, nullptr, Chain::None};
}

} // namespace protocol
