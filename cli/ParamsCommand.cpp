/*
 * Carries the system parameters between the laser and a JSON file in both directions. saveParams
 * asks three queries through the link, lets a StatusAssembler decode them, and writes the result
 * either to standard output or whole through QSaveFile. readParamsFile checks a file without
 * touching the line: bounded read, JSON parse, a strict number check, the array's length, then
 * each field whole and within its range. loadParams sends the checked values as one frame and
 * judges the laser's echo of the last field, so readParamsFile must succeed before it is called.
 */
#include "cli/ParamsCommand.h"

#include "cli/InputFile.h"
#include "cli/MessageText.h"
#include "cli/StrictJson.h"
#include "config/Settings.h"
#include "protocol/AnswerText.h"
#include "protocol/Conversions.h"
#include "protocol/EchoCheck.h"
#include "protocol/Frames.h"
#include "protocol/JsonObject.h"
#include "protocol/StatusAssembler.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace cli {

using protocol::jsonNumber;
using protocol::JsonObject;
namespace {

constexpr const char* kParamsKey = "system_parameters";

// Names a field for messages. Cutoff breaks out of the switch and, like any target not listed,
// gets the numbered name, e.g. "cut-off entry 3".
std::string fieldName(const protocol::SysParamField& field)
{
    using T = protocol::SysParamTarget;
    switch (field.target) {
    case T::PreSimmer:
        return "pre-simmer";
    case T::PreMark:
        return "pre-mark";
    case T::PowMark:
        return "pow-mark";
    case T::PowSimH:
        return "pow-simmer-high";
    case T::BoardTempH:
        return "board-temperature limit";
    case T::PumpTempH:
        return "pump-temperature limit";
    case T::LaserBias:
        return "laser bias";
    case T::Cutoff:
        break;
    }
    return "cut-off entry " + std::to_string(field.cutoffIndex);
}

// The file name comes from the command line, so it is escaped before it reaches standard error;
// "-" is shown as standard input.
Outcome fileFault(const std::string& file, const std::string& why)
{
    return fail(Exit::Usage,
                (file == "-" ? std::string("standard input") : escapeControls(file)) + ": " + why);
}

} // namespace

Outcome saveParams(LaserLink& link, const std::string& file, Format format, std::ostream& out)
{
    // The three replies decoded as the read-out decodes them.
    protocol::StatusAssembler assembler;
    // Asked in this order; the first exchange that fails ends the save with its outcome, and
    // nothing is written.
    for (const char* query :
         {protocol::kQuerySysParams, protocol::kQuerySerialNumber, protocol::kQueryFirmware}) {
        protocol::ReplyCuts reply;
        if (Outcome outcome = link.exchange(query, reply); !outcome.ok())
            return outcome;
        (void)assembler.accept(reply, protocol::SampleClock::now());
    }
    const protocol::LaserInfo& info = assembler.info();
    // UTC in ISO form, so that the saved time does not depend on the machine's zone.
    const std::string savedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    JsonObject saved;
    saved.integers(kParamsKey, info.sysParams)
        .text("serial_number", info.serialNumber)
        .text("firmware", info.firmware)
        .text("saved_at", savedAt);

    const std::string text = saved.indented() + "\n";
    // "-" is standard output, as for other command-line tools: the file's text and nothing else.
    if (file == "-") {
        out << text;
        return done();
    }
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // open, short write or commit leaves any old file as it was.
    QSaveFile target(QString::fromStdString(file));
    if (!target.open(QIODevice::WriteOnly) ||
        target.write(text.data(), qint64(text.size())) != qint64(text.size()) || !target.commit())
        return fileFault(file, "cannot write it: " + target.errorString().toStdString());

    // In the text form the serial number and file name are escaped, since both may hold control
    // characters.
    if (format == Format::Json)
        out << JsonObject().text("saved", file).text("serial_number", info.serialNumber).line() << '\n';
    else
        out << "27 system parameters of " << escapeControls(info.serialNumber) << " saved to "
            << escapeControls(file) << '\n';
    return done();
}

Outcome readParamsFile(const std::string& file, protocol::SysParamValues& values)
{
    std::string text;
    // A fault of the read itself (size, kind of file) is passed on as readInputFile reports it.
    if (Outcome outcome = readInputFile(file, kMaxInputFileBytes, text); !outcome.ok())
        return outcome;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (document.isNull())
        return fileFault(file, "not JSON: " + error.errorString().toStdString() + " at offset " +
                                   std::to_string(error.offset));
    // Checked only after Qt has parsed the text, so a number Qt accepts but JSON forbids is still
    // refused, with its offset in the text.
    if (const auto at = firstInvalidNumber(text))
        return fileFault(file, "not JSON: a number JSON does not allow at offset " + std::to_string(*at));
    // Looked up before the isObject check; a document that is an array gives an empty object, so
    // params is then not an array and the same fault is reported.
    const QJsonValue params = document.object().value(QLatin1String(kParamsKey));
    if (!document.isObject() || !params.isArray())
        return fileFault(file, std::string("no \"") + kParamsKey + "\" array");
    const QJsonArray array = params.toArray();
    // Exactly kSysParamCount values; a shorter or longer array is refused whole.
    if (array.size() != protocol::kSysParamCount)
        return fileFault(file, std::string("\"") + kParamsKey + "\" holds " + std::to_string(array.size()) +
                                   " values, not " + std::to_string(protocol::kSysParamCount));

    for (int k = 0; k < protocol::kSysParamCount; ++k) {
        const protocol::SysParamField& field = protocol::kSysParamFields[std::size_t(k)];
        const QJsonValue item = array.at(k);
        // A non-number item yields NaN, and isDouble rejects it anyway. 12.0 passes as 12, while
        // 12.5 differs from its truncation 12 and is refused.
        const double number = item.toDouble(std::nan(""));
        // One-based for people: k = 0 is reported as field 1.
        const std::string where = "field " + std::to_string(k + 1) + " (" + fieldName(field) + ")";
        if (!item.isDouble() || number != std::trunc(number))
            return fileFault(file, where + " is not a whole number; nothing was sent");
        // Both bounds are inclusive: minValue and maxValue themselves are accepted.
        if (number < field.minValue || number > field.maxValue)
            return fileFault(file, where + " is " + jsonNumber(number) + ", outside " +
                                       std::to_string(field.minValue) + " to " +
                                       std::to_string(field.maxValue) + "; nothing was sent");
        // On a later fault, values keeps the fields before it; the caller sends only after done().
        values[std::size_t(k)] = static_cast<int>(number);
    }
    return done();
}

Outcome loadParams(LaserLink& link, const protocol::SysParamValues& values, Format format, std::ostream& out)
{
    // The frame is composed only when the block could be formatted; either failure ends with the
    // same exit 1, before anything is sent.
    const auto block = protocol::formatSysParamBlock(values);
    const auto frame = block ? protocol::composeSysParamFrame(config::writeToken(), *block) : std::nullopt;
    if (!frame)
        return fail(Exit::Usage, "the system parameters do not make a block of 27 three-digit fields");

    protocol::ReplyCuts reply;
    if (Outcome outcome = link.exchange(*frame, reply); !outcome.ok())
        return outcome;
    // Only field 27's echo is judged, so the last value is what the answer must match.
    const int expected = values.back();
    // The answer is the part of the reply that the write's reply row cuts out.
    const std::string answer(protocol::replyCut(reply, protocol::rowOf(protocol::Code::WriteSysParams).cut));
    // A refusal is told before the echo is judged, and the message quotes the whole payload, not
    // the cut.
    if (protocol::isRefusal(answer))
        return fail(Exit::Refused, "the laser refused the system parameters (it answered " +
                                       quoted(protocol::wholePayload(reply)) + ")");
    // Any verdict other than Matched ends with exit 5, after the write was sent.
    if (protocol::judgeEcho({answer, expected, false, std::nullopt}) != protocol::EchoVerdict::Matched)
        return fail(Exit::NotConfirmed, "the system parameters were not confirmed: the laser answered " +
                                            quoted(protocol::wholePayload(reply)) +
                                            " for field 27, which is " + std::to_string(expected));
    if (format == Format::Json)
        out << JsonObject().text("loaded", "system_parameters").text("answer", answer).line() << '\n';
    else
        out << "27 system parameters written, confirmed by the laser (" << answer << ")\n";
    return done();
}

} // namespace cli
