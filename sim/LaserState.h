// Everything the simulated laser holds: the settings it stores and echoes, the inputs of its
// interface, its alarms and the 27 system parameters. Start values are those of a laser on the
// bench after power-on.
#pragma once

#include "protocol/Catalogue.h"

#include <array>
#include <map>
#include <string>

namespace sim {

// As many alarms as the catalogue names.
inline constexpr int kAlarmCount = protocol::kAlarmCount;
inline constexpr int kSysParamCount = 27;

// Weights of the control-mode value: which quantities the panel controls instead of the
// laser's external interface.
inline constexpr int kModePower = 8;
inline constexpr int kModePulseWidth = 4;
inline constexpr int kModePrr = 2;
inline constexpr int kModeEmission = 1;

struct LaserState
{
    std::string serialNumber = "TL2026A00417";
    std::string firmware = "TRELMO-SIM V1.0";

    // Set-points the panel sends, used while the panel controls the quantity.
    int powerPct = 0;
    int prrKhz = 50;
    int pulseNs = 200;
    bool guiEmission = false;
    int controlMode = 0;

    // Power-on defaults, used while the external interface controls the quantity.
    int defSimmer = 120;
    int simmerMax = 200;
    int defPrrKhz = 30;
    int defPulseNs = 100;
    bool externalPrr = false;

    // What the external interface asks for while it is in control.
    int externalPowerPct = 0;
    int externalPrrKhz = 20;
    bool externalEmission = false;

    bool guideLight = false;
    bool pin9 = false;
    bool pin23 = false;
    int slope = 100;
    int intercept = 5;
    int fanL = 35;
    int fanH = 50;
    // Every other setting, which the laser only stores and echoes: by the code that sets it, from
    // the first time it is set or read (LaserModel.cpp's setting rows give the start values).
    std::map<int, int> storedSettings;

    int db25Inputs = 0x05; // D7..D0
    bool mo = false;
    bool pa = false;

    // Optical path, circuit, first-stage current low, seed TEC, no seed pulse, voltage error.
    std::array<bool, kAlarmCount> alarms{};
    std::array<int, kAlarmCount> alarmCounts{3, 0, 1, 0, 2, 0};

    // Field k (1-based) of the block is sysParams[k - 1]. Field 5 is the circuit temperature
    // limit and field 6 the optical-path one.
    std::array<int, kSysParamCount> sysParams{120, 180, 60,  200, 55,  45,  310, 270, 240,
                                              200, 180, 220, 150, 130, 120, 100, 80,  60,
                                              40,  30,  350, 290, 6,   20,  10,  5,   7};

    double pumpTempC = 25.0;
    double boardTempC = 28.0;
};

} // namespace sim
