/*
 * Runs one parsed invocation. Setting, emission and params load first check their input and the
 * access code, and only then open the port, so a bad value or missing code never reaches the line.
 * Every other command has its publishing options checked, the port opened once, and is then handed
 * the open link.
 */
#include "cli/Run.h"

#include "cli/AccessCheck.h"
#include "cli/LaserLink.h"
#include "cli/ParamsCommand.h"
#include "cli/SetCommand.h"
#include "cli/StatusCommands.h"
#include "cli/WatchPublishing.h"
#include "protocol/Catalogue.h"

namespace cli {
namespace {

// The steps run in this order: the value is checked, then access is checked, then the port is
// opened. The first failure ends the run with its outcome.
Outcome runSetting(const Invocation& inv, const protocol::SetterRow& row, std::string_view value,
                   std::ostream& out)
{
    SetRequest request;
    if (Outcome outcome = prepareSet(row, value, request); !outcome.ok())
        return outcome;
    // A setter whose access level is None skips the access check entirely.
    if (const protocol::AccessLevel needed = accessNeeded(row); needed != protocol::AccessLevel::None)
        if (Outcome outcome = requireAccess(needed, "set " + std::string(row.name)); !outcome.ok())
            return outcome;
    LaserLink link(inv.timeoutMs);
    if (Outcome outcome = link.open(inv.port); !outcome.ok())
        return outcome;
    return runSet(link, request, inv.format, out);
}

Outcome runParamsLoad(const Invocation& inv, std::ostream& out)
{
    // The file is read and checked before access is asked for or the port opened.
    protocol::SysParamValues values{};
    if (Outcome outcome = readParamsFile(inv.operands[0], values); !outcome.ok())
        return outcome;
    if (Outcome outcome =
            requireAccess(protocol::rowOf(protocol::Code::WriteSysParams).access, "params load");
        !outcome.ok())
        return outcome;
    LaserLink link(inv.timeoutMs);
    if (Outcome outcome = link.open(inv.port); !outcome.ok())
        return outcome;
    return loadParams(link, values, inv.format, out);
}

} // namespace

Outcome run(const Invocation& inv, std::ostream& out)
{
    switch (inv.command) {
    case Command::Set:
        // operands[0] must name a setter that setterByName finds, since the result is
        // dereferenced.
        return runSetting(inv, *protocol::setterByName(inv.operands[0]), inv.operands[1], out);
    case Command::Emission:
        // "on" becomes "1"; any other operand becomes "0".
        return runSetting(inv, protocol::kSetterEmission, inv.operands[0] == "on" ? "1" : "0", out);
    case Command::ParamsLoad:
        return runParamsLoad(inv, out);
    case Command::None:
        return fail(Exit::Usage, "no command given (see trelmo-cli --help)");
    // Leaves the switch for the commands that need the port opened here.
    default:
        break;
    }
    // Publishing options are checked before the port is taken.
    if (Outcome outcome = checkPublishing(inv); !outcome.ok())
        return outcome;
    LaserLink link(inv.timeoutMs);
    if (Outcome outcome = link.open(inv.port); !outcome.ok())
        return outcome;
    switch (inv.command) {
    case Command::Status:
        return runStatus(link, inv.format, out);
    case Command::Info:
        return runInfo(link, inv.format, out);
    case Command::Watch:
        return runWatch(link, inv, out);
    case Command::ParamsSave:
        return saveParams(link, inv.operands[0], inv.format, out);
    default:
        return done();
    }
}

} // namespace cli
