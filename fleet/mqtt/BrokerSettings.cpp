/*
 * Turns a broker URL and the TRELMO_MQTT_* variables into BrokerSettings. parseBrokerUrl splits
 * the scheme, host and port; brokerSettings then adds the user, the password (a named file's first
 * line replacing the variable) and, for mqtts only, a CA file checked to be readable. Order
 * matters: the password is settled, and an empty user dropped, before the check that a non-empty
 * password has a user. Every refusal leaves its reason in the caller's string and returns nothing.
 */
#include "fleet/mqtt/BrokerSettings.h"

#include "config/Environment.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fleet {
namespace {

constexpr int kPlainPort = 1883;
constexpr int kTlsPort = 8883;

// Only a whole decimal number from 1 to 65535: "1883x", "+1", "0", "" and values too big for int
// all fail.
std::optional<int> portNumber(std::string_view text)
{
    int port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// Why `path` cannot be read as a whole file (a folder opens but reads nothing), or nothing.
std::optional<std::string> unreadable(const std::string& path)
{
    std::error_code ec;
    // The error_code form does not throw; a path it cannot inspect falls through to the open
    // attempt.
    if (std::filesystem::is_directory(path, ec))
        return std::string(std::strerror(EISDIR));
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::string(std::strerror(errno));
    return std::nullopt;
}

// The first line of the file, without its line end.
std::optional<std::string> passwordFromFile(const std::string& path, std::string& error)
{
    if (const std::optional<std::string> why = unreadable(path)) {
        error = "TRELMO_MQTT_PASSWORD_FILE: cannot read the password file " + path + ": " + *why;
        return std::nullopt;
    }
    // Opened again: the check's stream closed when unreadable returned.
    std::ifstream file(path, std::ios::binary);
    std::string line;
    std::getline(file, line);
    // Only bad() is an error: an empty file sets failbit but gives an empty password, which the
    // user check in brokerSettings lets through.
    if (file.bad()) {
        error =
            "TRELMO_MQTT_PASSWORD_FILE: cannot read the password file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Only the first line is read and a CRLF file's '\r' is dropped: "secret\r\nmore" gives
    // "secret".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace

std::optional<BrokerUrl> parseBrokerUrl(std::string_view url, std::string& error)
{
    BrokerUrl parsed;
    // The prefix match is case-sensitive; the scheme sets the default port (1883, or 8883 with
    // TLS), which an explicit port overrides.
    if (url.starts_with("mqtt://")) {
        url.remove_prefix(7);
        parsed.port = kPlainPort;
    } else if (url.starts_with("mqtts://")) {
        url.remove_prefix(8);
        parsed.tls = true;
        parsed.port = kTlsPort;
    } else {
        error = "the broker URL must begin with mqtt:// or mqtts://";
        return std::nullopt;
    }
    if (!url.empty() && url.back() == '/')
        url.remove_suffix(1);
    // Checked before the split, so a user part's '@' never reaches the host; ':' is left for the
    // port.
    if (url.find_first_of("/?#@") != std::string_view::npos) {
        error = "the broker URL takes only a host and a port (mqtt://host:port); credentials come "
                "from TRELMO_MQTT_USER and TRELMO_MQTT_PASSWORD";
        return std::nullopt;
    }
    std::string_view host = url;
    std::string_view port;
    // Bracketed IPv6: "[::1]:1884" gives host "::1", port 1884; "[::1]" keeps the scheme's
    // default.
    if (url.starts_with('[')) {
        const std::size_t close = url.find(']');
        if (close == std::string_view::npos) {
            error = "the broker URL's IPv6 address lacks its ']'";
            return std::nullopt;
        }
        host = url.substr(1, close - 1);
        const std::string_view rest = url.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) {
            error = "the broker URL has text after its IPv6 address";
            return std::nullopt;
        }
        if (!rest.empty())
            port = rest.substr(1);
        if (rest == ":")
            port = ":"; // an empty port is refused below
    } else if (const std::size_t colon = url.rfind(':'); colon != std::string_view::npos) {
        // The last ':' splits: "broker:1884" gives host "broker", port 1884.
        host = url.substr(0, colon);
        port = url.substr(colon + 1);
        // A bare trailing colon ("host:") becomes ":" so it is not taken as no port; portNumber
        // then refuses it.
        if (port.empty())
            port = ":";
    }
    if (host.empty()) {
        error = "the broker URL names no host";
        return std::nullopt;
    }
    if (!port.empty()) {
        const std::optional<int> number = portNumber(port);
        if (!number) {
            error = "the broker URL's port must be a number from 1 to 65535";
            return std::nullopt;
        }
        parsed.port = *number;
    }
    parsed.host = host;
    return parsed;
}

std::string urlWithoutCredentials(std::string_view url)
{
    const std::size_t scheme = url.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    // The last '@' anywhere: a password may hold '/', '?' or '#' too.
    const std::size_t at = url.rfind('@');
    if (at == std::string_view::npos || at < hostStart)
        return std::string(url);
    std::string out(url.substr(0, hostStart));
    out += "***";
    out += url.substr(at);
    return out;
}

std::string displayUrl(const BrokerUrl& url)
{
    const bool v6 = url.host.find(':') != std::string::npos;
    return std::string(url.tls ? "mqtts://" : "mqtt://") + (v6 ? "[" + url.host + "]" : url.host) + ":" +
           std::to_string(url.port);
}

std::optional<BrokerSettings> brokerSettings(std::string_view url, std::string& error)
{
    std::optional<BrokerUrl> parsed = parseBrokerUrl(url, error);
    if (!parsed)
        return std::nullopt;
    // A non-empty TRELMO_MQTT_PASSWORD_FILE then replaces the password, even when
    // TRELMO_MQTT_PASSWORD is set.
    BrokerSettings settings{*parsed, config::environmentVariable("TRELMO_MQTT_USER"),
                            config::environmentVariable("TRELMO_MQTT_PASSWORD"), std::nullopt};
    if (const auto file = config::environmentVariable("TRELMO_MQTT_PASSWORD_FILE"); file && !file->empty()) {
        settings.password = passwordFromFile(*file, error);
        if (!settings.password)
            return std::nullopt;
    }
    if (settings.url.tls)
        if (const auto ca = config::environmentVariable("TRELMO_MQTT_CA"); ca && !ca->empty()) {
            // Checked here, so that a CA file that is missing is a setting to mend, not a
            // connection retried for ever.
            if (const std::optional<std::string> why = unreadable(*ca)) {
                error = "TRELMO_MQTT_CA: cannot read the CA file " + *ca + ": " + *why;
                return std::nullopt;
            }
            settings.caFile = *ca;
        }
    // An empty TRELMO_MQTT_USER counts as no user, so a non-empty password with it is refused
    // below.
    if (settings.user && settings.user->empty())
        settings.user.reset();
    // MQTT sends a password only with a user name: without one, the password would be dropped
    // and the login silently anonymous.
    if (settings.password && !settings.password->empty() && !settings.user) {
        error = "a password is set (TRELMO_MQTT_PASSWORD or TRELMO_MQTT_PASSWORD_FILE) but no user "
                "(TRELMO_MQTT_USER)";
        return std::nullopt;
    }
    return settings;
}

} // namespace fleet
