// trelmo-laser-sim: a pulsed fiber laser on a pseudo-terminal (or a serial device), for
// demonstrations, end-to-end tests and training. `--help` lists the options.
#include "Options.h"
#include "Server.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const auto parsed = sim::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "trelmo-laser-sim: %s (see --help)\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(sim::helpText("trelmo-laser-sim").c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::puts("trelmo-laser-sim " TRELMO_VERSION);
        return 0;
    }
    return sim::runServer(parsed.options);
}
