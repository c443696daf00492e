// Where the broker is and how to log in: the URL from the command line or the remembered
// setting, the credentials and the CA file from the environment only. Credentials never come
// from the command line (other users can read it) and are never printed: no text made here
// holds them.
//
//     mqtt://host[:port]    plain TCP, port 1883 by default
//     mqtts://host[:port]   TLS, port 8883 by default; the server is verified against the
//                           system's CA store, or against TRELMO_MQTT_CA (a PEM file) when set
//
//     TRELMO_MQTT_USER, TRELMO_MQTT_PASSWORD   user and password
//     TRELMO_MQTT_PASSWORD_FILE                the password as the first line of this file
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fleet {

struct BrokerUrl
{
    bool tls = false;
    std::string host; // a name, an IPv4 address, or an IPv6 address without its brackets
    int port = 0;
};

// Nothing, with the reason in `error`, for anything but the two forms above (a path, a user part
// or a query is refused: they would be silently ignored).
[[nodiscard]] std::optional<BrokerUrl> parseBrokerUrl(std::string_view url, std::string& error);

// A URL as it was typed, fit to be shown in a refusal: a user part ("user:password@" before the
// host, up to the last '@') becomes "***@", so that credentials typed into a URL are never shown.
[[nodiscard]] std::string urlWithoutCredentials(std::string_view url);

// "mqtts://host:8883": the URL as the program shows it.
[[nodiscard]] std::string displayUrl(const BrokerUrl& url);

struct BrokerSettings
{
    BrokerUrl url;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> caFile; // mqtts only; the system's store when empty
};

// The URL parsed and the environment read. A password file that cannot be read is an error
// (naming the file and the system's reason, never its content), not a silent anonymous login.
[[nodiscard]] std::optional<BrokerSettings> brokerSettings(std::string_view url, std::string& error);

} // namespace fleet
