// A locale whose decimal mark is a comma (de_DE.UTF-8), for tests that run the programs under
// one: the machine's own when it has it, or else built with the C library's localedef into a
// folder that LOCPATH names. That folder is TRELMO_TEST_LOCALES (CTest gives one in the build
// tree, so that the build is paid once) or one in the temporary folder; runs side by side each
// build into a folder of their own and move it into place, the first one kept.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <string>
#include <unistd.h>
#include <vector>

namespace testing_support {

struct CommaLocale
{
    std::vector<std::string> environment; // "LC_ALL=de_DE.UTF-8" and, when built, "LOCPATH=…"
    std::string unavailable;              // why there is none (the test skips, saying so); empty: there is
};

namespace comma_locale_detail {

inline constexpr const char* kName = "de_DE.UTF-8";

// The decimal mark `locale` reports under `environment` ("," for a comma locale); empty when
// it cannot run.
inline QString decimalPoint(const std::vector<std::string>& environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const std::string& entry : environment) {
        const auto eq = entry.find('=');
        env.insert(QString::fromStdString(entry.substr(0, eq)), QString::fromStdString(entry.substr(eq + 1)));
    }
    QProcess locale;
    locale.setProcessEnvironment(env);
    locale.start(QStringLiteral("locale"), {QStringLiteral("decimal_point")});
    if (!locale.waitForFinished(10000) || locale.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLocal8Bit(locale.readAllStandardOutput()).trimmed();
}

inline QString folder()
{
    const QString given = qEnvironmentVariable("TRELMO_TEST_LOCALES");
    if (!given.isEmpty())
        return given;
    return QDir::temp().filePath(QStringLiteral("trelmo-test-locales-%1").arg(::getuid()));
}

inline CommaLocale find()
{
    const std::vector<std::string> installed = {std::string("LC_ALL=") + kName};
    if (decimalPoint(installed) == QLatin1String(","))
        return {installed, {}};

    const QDir dir(folder());
    const QString target = dir.filePath(QLatin1String(kName));
    if (!QFileInfo::exists(target + QStringLiteral("/LC_NUMERIC"))) {
        const QString building = dir.filePath(QStringLiteral("building-%1").arg(::getpid()));
        QDir(building).removeRecursively();
        if (!QDir().mkpath(building))
            return {{}, "cannot make " + building.toStdString()};
        QProcess localedef;
        localedef.setProcessChannelMode(QProcess::MergedChannels);
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), building + QLatin1Char('/') + QLatin1String(kName)});
        if (!localedef.waitForStarted(10000))
            return {{}, "localedef is missing (Debian: libc-bin, with the locales package for its sources)"};
        const bool finished = localedef.waitForFinished(60000);
        const std::string said = localedef.readAll().toStdString();
        // A run that lost the race finds the folder in place and keeps it.
        QDir().rename(building + QLatin1Char('/') + QLatin1String(kName), target);
        QDir(building).removeRecursively();
        if (!finished || !QFileInfo::exists(target + QStringLiteral("/LC_NUMERIC")))
            return {{}, "localedef could not build " + std::string(kName) + ": " + said};
    }
    const std::vector<std::string> built = {std::string("LC_ALL=") + kName,
                                            "LOCPATH=" + dir.absolutePath().toStdString()};
    const QString mark = decimalPoint(built);
    if (mark != QLatin1String(","))
        return {{}, std::string(kName) + " has the decimal mark \"" + mark.toStdString() + "\", not a comma"};
    return {built, {}};
}

} // namespace comma_locale_detail

// Found or built at the first call, then kept for the run.
inline const CommaLocale& commaLocale()
{
    static const CommaLocale locale = comma_locale_detail::find();
    return locale;
}

} // namespace testing_support
