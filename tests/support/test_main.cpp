// Shared entry point of the test programs: one QApplication for the whole run, so that
// widget, timer and thread tests can all create Qt objects. What the program remembers
// (QSettings) lives in a temporary folder of the run, in files on every platform, and starts
// empty for every test: no test sees a user's settings or another test's.
#include "support/TestSettings.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

QString g_settingsFolder;

class ForgetSettingsBetweenTests final : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo&) override
    {
        QSettings settings;
        settings.clear();
        settings.sync();
    }
};

} // namespace

namespace testing_support {

QString settingsFolder()
{
    return g_settingsFolder;
}

} // namespace testing_support

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    QTemporaryDir settingsDir;
    if (!settingsDir.isValid())
        qFatal("cannot create a folder for the tests' settings");
    g_settingsFolder = settingsDir.path();
    // The program's own names, so that a program started by a test (XDG_CONFIG_HOME below) reads
    // the same file as the test process.
    QCoreApplication::setOrganizationName(QStringLiteral("Trelmo"));
    QCoreApplication::setApplicationName(QStringLiteral("Trelmo"));
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    // The registry and property lists would not follow setPath; on Linux native is INI already.
    QSettings::setDefaultFormat(QSettings::IniFormat);
#endif
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
        QSettings::setPath(QSettings::IniFormat, scope, g_settingsFolder);
        QSettings::setPath(QSettings::NativeFormat, scope, g_settingsFolder);
    }
    qputenv("XDG_CONFIG_HOME", g_settingsFolder.toLocal8Bit());
    testing::UnitTest::GetInstance()->listeners().Append(new ForgetSettingsBetweenTests);

    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
