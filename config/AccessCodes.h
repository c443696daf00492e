// The service area's two access codes. Each is a setting (an environment variable) whose default
// is the factory code; the program keeps only salted SHA-256 digests of them and compares the
// typed text against those digests in constant time, so no code is held or shown in clear.
#pragma once

#include "protocol/AccessLevel.h"

#include <array>
#include <string_view>

namespace config {

// Environment variables that replace the factory codes; unset or empty keeps the factory code.
inline constexpr const char* kServiceCodeSetting = "TRELMO_SERVICE_CODE";
inline constexpr const char* kCalibrationCodeSetting = "TRELMO_CALIBRATION_CODE";

class AccessCodes
{
public:
    using Digest = std::array<unsigned char, 32>;

    // The codes as the settings give them now.
    [[nodiscard]] static AccessCodes fromSettings();

    // The exact, case-sensitive level of `typed`: the service code first; the calibration code
    // only when the text is not the service code.
    [[nodiscard]] protocol::AccessLevel levelOf(std::string_view typed) const;

private:
    AccessCodes(const Digest& service, const Digest& calibration)
        : m_service(service), m_calibration(calibration)
    {
    }

    Digest m_service;
    Digest m_calibration;
};

// Salted SHA-256 of a code, as the settings' codes are kept.
[[nodiscard]] AccessCodes::Digest accessCodeDigest(std::string_view code);

// Equality of two digests whose running time does not depend on where they differ.
[[nodiscard]] bool digestsEqual(const AccessCodes::Digest& a, const AccessCodes::Digest& b);

} // namespace config
