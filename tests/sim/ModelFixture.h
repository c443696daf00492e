// Test support for the laser model: a model on a manual clock and the frame texts the tests
// expect, built the way the protocol lays them out.
#pragma once

#include "sim/LaserModel.h"

#include <array>
#include <cstdio>
#include <string>

namespace sim::test {

inline std::string frameOf(int code, const std::string& payload)
{
    char head[8];
    std::snprintf(head, sizeof head, "$%02d;", code);
    return head + payload + "*";
}

inline std::string blockOf(const std::array<int, kSysParamCount>& fields)
{
    std::string block;
    char field[8];
    for (int v : fields) {
        std::snprintf(field, sizeof field, "%03d", v);
        block += field;
    }
    return block;
}

struct Fixture
{
    ManualClock clock;
    LaserModel model{clock, "QX66"};

    std::string ask(int code, const std::string& payload = {})
    {
        auto reply = model.reply({code, payload});
        return reply ? *reply : std::string("<none>");
    }
};

} // namespace sim::test
