/*
 * Reads the environment settings and turns an unusable or empty value into its fallback: the
 * default token, an empty device, false, or nothing.
 */
#include "config/Settings.h"

#include "config/Environment.h"
#include "protocol/SysParamBlock.h"

#include <QString>

namespace config {

std::string writeToken()
{
    const std::optional<std::string> configured = environmentVariable(kWriteTokenVariable);
    // A set token that fails isValidWriteToken gives the default, with no message.
    if (configured && protocol::isValidWriteToken(*configured))
        return *configured;
    return kDefaultWriteToken;
}

std::string comOverrideVariable(unsigned comNumber)
{
    return "TRELMO_COM" + std::to_string(comNumber);
}

std::string comOverride(unsigned comNumber)
{
    // comOverrideVariable(3) gives "TRELMO_COM3".
    if (comNumber == 0)
        return {};
    return qEnvironmentVariable(comOverrideVariable(comNumber).c_str()).toStdString();
}

bool connectAtStart()
{
    return qEnvironmentVariable(kConnectAtStartVariable) == QLatin1String("1");
}

std::optional<std::string> accessCodeFromEnvironment()
{
    std::optional<std::string> configured = environmentVariable(kAccessCodeVariable);
    // An empty value counts as unset; any other value is returned untrimmed.
    if (configured && configured->empty())
        return std::nullopt;
    return configured;
}

} // namespace config
