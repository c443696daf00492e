#include "cli/AccessCheck.h"

#include "config/Settings.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#ifndef _WIN32
#include <termios.h>
#include <unistd.h>
#endif

namespace cli {
namespace {

using protocol::AccessLevel;

// Overwrites the clear text before its memory is released.
void wipe(std::string& text)
{
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = '\0';
    text.clear();
}

// Asks for the code on the terminal with echo off; nullopt when standard input is no terminal.
std::optional<std::string> promptForCode(std::string_view what)
{
#ifdef _WIN32
    (void)what;
    return std::nullopt;
#else
    if (!::isatty(STDIN_FILENO))
        return std::nullopt;
    // Echo goes off before the prompt shows, so nothing typed after it is echoed.
    termios saved{};
    const bool haveSettings = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveSettings) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::fprintf(stderr, "Access code for %.*s: ", int(what.size()), what.data());
    std::fflush(stderr);
    std::string code;
    code.reserve(128); // no reallocation leaves a copy of the code behind
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
        if (c != '\r')
            code.push_back(c);
    c = '\0';
    if (haveSettings)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    else
        std::fputc('\n', stderr);
    return code;
#endif
}

std::string levelName(AccessLevel level)
{
    return level == AccessLevel::Service ? "service" : "calibration";
}

} // namespace

Outcome requireAccess(AccessLevel needed, std::string_view what)
{
    std::optional<std::string> code;
    if (std::optional<std::string> configured = config::accessCodeFromEnvironment())
        code = std::move(configured);
    else
        code = promptForCode(what);
    if (!code)
        return fail(Exit::Usage, std::string(what) + " needs the " + levelName(needed) +
                                     " access code: set TRELMO_ACCESS_CODE, or run it on a terminal to be "
                                     "asked for it");

    const AccessLevel level = config::AccessCodes::fromSettings().levelOf(*code);
    wipe(*code);
    if (static_cast<int>(level) >= static_cast<int>(needed))
        return done();
    if (level == AccessLevel::None)
        return fail(Exit::Usage, "the access code is wrong; " + std::string(what) + " needs the " +
                                     levelName(needed) + " access code");
    return fail(Exit::Usage, "the access code opens only the " + levelName(level) + " level; " +
                                 std::string(what) + " needs the " + levelName(needed) + " access code");
}

} // namespace cli
