// libmosquitto, loaded when the first MQTT client is made instead of when the program starts: a
// panel that neither publishes nor shows the fleet never loads it, nor the TLS libraries it
// brings (about a tenth of the panel's start-up). The library is the one the program was built
// against, found by its fixed file name where the system keeps its libraries.
#pragma once

#include <mosquitto.h>

#include <optional>
#include <string>

namespace fleet {

// The library's entry points that the program uses.
#define TRELMO_MOSQUITTO_FUNCTIONS(X)                                                                        \
    X(mosquitto_lib_init)                                                                                    \
    X(mosquitto_new)                                                                                         \
    X(mosquitto_destroy)                                                                                     \
    X(mosquitto_connect_callback_set)                                                                        \
    X(mosquitto_disconnect_callback_set)                                                                     \
    X(mosquitto_publish_callback_set)                                                                        \
    X(mosquitto_subscribe_callback_set)                                                                      \
    X(mosquitto_message_callback_set)                                                                        \
    X(mosquitto_log_callback_set)                                                                            \
    X(mosquitto_reconnect_delay_set)                                                                         \
    X(mosquitto_username_pw_set)                                                                             \
    X(mosquitto_tls_set)                                                                                     \
    X(mosquitto_int_option)                                                                                  \
    X(mosquitto_will_set)                                                                                    \
    X(mosquitto_connect)                                                                                     \
    X(mosquitto_threaded_set)                                                                                \
    X(mosquitto_loop_forever)                                                                                \
    X(mosquitto_disconnect)                                                                                  \
    X(mosquitto_publish)                                                                                     \
    X(mosquitto_subscribe)                                                                                   \
    X(mosquitto_strerror)                                                                                    \
    X(mosquitto_connack_string)

struct MosquittoLibrary
{
#define TRELMO_MOSQUITTO_POINTER(name) decltype(&::name) name = nullptr;
    TRELMO_MOSQUITTO_FUNCTIONS(TRELMO_MOSQUITTO_POINTER)
#undef TRELMO_MOSQUITTO_POINTER
};

// The library, loaded and initialised on the first call (from any thread) and kept for the life
// of the process; nullptr when it cannot be loaded, and `error` (when given) then says why.
[[nodiscard]] const MosquittoLibrary* mosquittoLibrary(std::string* error = nullptr);

// Loads `file` (never unloaded) and finds every entry point in it; nothing, and `error` says why,
// when that fails. Apart from mosquittoLibrary() so that a missing or wrong library can be tried
// without changing what the program loads.
[[nodiscard]] std::optional<MosquittoLibrary> loadMosquittoLibrary(const char* file, std::string& error);

} // namespace fleet
