#include "config/AccessCodes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QtGlobal>

namespace config {

using protocol::AccessLevel;

namespace {

// The salt in front of every code before hashing; the factory digests below were made with it.
constexpr std::string_view kSalt = "b6b243c4685d83b7c883d60e00c3064f";

// Salted digests of the factory codes (11-character service code, 4-digit calibration code).
constexpr std::string_view kFactoryServiceDigest =
    "0ea3e64704474ae5222815ff5b491d8a459635c00d86aeeae43472b6826964f4";
constexpr std::string_view kFactoryCalibrationDigest =
    "ec8fb9b0aba0c1ec3c97aacf3a844fc15079e799e4a3d5b6f337f2929c35aad5";

AccessCodes::Digest toDigest(const QByteArray& bytes)
{
    AccessCodes::Digest digest{};
    for (std::size_t i = 0; i < digest.size() && i < static_cast<std::size_t>(bytes.size()); ++i) {
        digest[i] = static_cast<unsigned char>(bytes[static_cast<qsizetype>(i)]);
    }
    return digest;
}

AccessCodes::Digest fromHex(std::string_view hex)
{
    return toDigest(QByteArray::fromHex(QByteArray(hex.data(), static_cast<qsizetype>(hex.size()))));
}

// The digest of the setting's code, or the factory digest when the setting is unset or empty.
// The clear text lives only in this function's locals and is wiped before they are released.
AccessCodes::Digest settingDigest(const char* name, std::string_view factoryDigest)
{
    QByteArray code = qgetenv(name);
    if (code.isEmpty()) {
        return fromHex(factoryDigest);
    }
    const AccessCodes::Digest digest = accessCodeDigest(std::string_view(code.constData(), code.size()));
    code.fill('\0');
    return digest;
}

} // namespace

AccessCodes::Digest accessCodeDigest(std::string_view code)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(kSalt.data(), static_cast<qsizetype>(kSalt.size())));
    hash.addData(QByteArrayView(code.data(), static_cast<qsizetype>(code.size())));
    return toDigest(hash.result());
}

bool digestsEqual(const AccessCodes::Digest& a, const AccessCodes::Digest& b)
{
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

AccessCodes AccessCodes::fromSettings()
{
    return AccessCodes(settingDigest(kServiceCodeSetting, kFactoryServiceDigest),
                       settingDigest(kCalibrationCodeSetting, kFactoryCalibrationDigest));
}

AccessLevel AccessCodes::levelOf(std::string_view typed) const
{
    const Digest digest = accessCodeDigest(typed);
    if (digestsEqual(digest, m_service)) {
        return AccessLevel::Service;
    }
    return digestsEqual(digest, m_calibration) ? AccessLevel::Calibration : AccessLevel::None;
}

} // namespace config
