// The program's entry point: a desktop program whose only window is the panel. The command line
// is read first, without a window system, so that --help, --version and --reset-settings work
// where no display is.
#include "app/CTrelmoApp.h"
#include "app/CommandLine.h"
#include "app/FontWarmUp.h"
#include "config/RememberedChoices.h"
#include "res/Version.h"

#include <QApplication>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void printLine(std::FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

// Reads the command line into `start` and handles the options that end the program before a
// window opens; the exit code, or nothing when the panel is to start.
std::optional<int> runConsoleOptions(int& argc, char** argv, app::StartOptions& start)
{
    const QCoreApplication console(argc, argv);
    app::CommandLine commandLine;
    if (!commandLine.parse(QCoreApplication::arguments())) {
        printLine(stderr, QStringLiteral("trelmo: %1\nTry 'trelmo --help'.").arg(commandLine.errorText()));
        return 2;
    }
    const app::StartOptions& options = commandLine.options();
    start = options;
    if (options.help)
        commandLine.parser().showHelp(0);
    if (options.version)
        commandLine.parser().showVersion();
    if (options.resetSettings) {
        if (!config::forget()) {
            printLine(stderr, QStringLiteral("trelmo: could not write %1").arg(config::location()));
            return 1;
        }
        printLine(
            stdout,
            QStringLiteral("Forgot the remembered port, language and broker (%1).").arg(config::location()));
        return 0;
    }
    return std::nullopt;
}

// Qt ends a program whose window system cannot be started (a display that cannot be opened, a
// platform that is not there) with abort(): a core dump, and a crash to the desktop's crash
// reporter. The panel prints Qt's reason and its own line instead, and ends with 1.
QtMessageHandler qtsHandler = nullptr;

void endWithoutAWindowSystem(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    qtsHandler(type, context, message);
    if (type != QtFatalMsg)
        return;
    printLine(stderr, QStringLiteral("trelmo: the window system could not be started (see above)"));
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    // A reader that goes away (a pipe on the command line) must not end the panel without its
    // disconnect: the failed write is reported where it happens instead.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Names the settings: ~/.config/Trelmo/Trelmo.conf on Linux, org.trelmo.Trelmo.plist on macOS.
    QCoreApplication::setOrganizationName(QStringLiteral("Trelmo"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("trelmo.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Trelmo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRELMO_VERSION));
    app::StartOptions start;
    if (const std::optional<int> exitCode = runConsoleOptions(argc, argv, start))
        return *exitCode;

    app::FontWarmUp fonts;
    qtsHandler = qInstallMessageHandler(endWithoutAWindowSystem);
    QApplication application(argc, argv);
    qInstallMessageHandler(qtsHandler);
    fonts.finish(); // before the first caption is measured
    QGuiApplication::setDesktopFileName(QStringLiteral("org.trelmo.Trelmo"));
    app::theApp.m_strRecordPath = start.recordPath;
    app::theApp.m_bShowTrend = start.trend;
    app::theApp.m_bShowFleet = start.fleet;
    app::theApp.m_strFleetUrl = start.fleetUrl;
    app::theApp.m_strPublishUrl = start.publishUrl;
    app::theApp.m_strTopicPrefix = start.topicPrefix;
    app::theApp.m_fleetPrefixes = start.fleetPrefixes;
    app::theApp.m_fleetMaxLasers = start.fleetMaxLasers;
    app::theApp.m_fleetForgetHours = start.fleetForgetHours;
    app::theApp.InitInstance();
    return 0;
}
