// The program's command line, parsed in-process, and the program itself asked for its help and
// version without a display.
#include "app/CommandLine.h"
#include "res/Version.h"
#include "support/ProgramRun.h"
#ifndef _WIN32
#include "support/PseudoTerminal.h"
#endif

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    QStringList arguments; // after the program name
    bool parses;
    bool help;
    bool version;
    bool resetSettings;
    const char* errorPart; // in the error text when it does not parse
};

TEST(CommandLine, OptionsAndErrors)
{
    const ParseCase cases[] = {
        {{}, true, false, false, false, ""},
        {{"--help"}, true, true, false, false, ""},
        {{"-h"}, true, true, false, false, ""},
        {{"--version"}, true, false, true, false, ""},
        {{"-v"}, true, false, true, false, ""},
        {{"--reset-settings"}, true, false, false, true, ""},
        {{"--reset-settings", "--version"}, true, false, true, true, ""},
        {{"--no-such-option"}, false, false, false, false, "no-such-option"},
        {{"-x"}, false, false, false, false, "x"},
        {{"COM2"}, false, false, false, false, "COM2"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app::CommandLine commandLine;
        ASSERT_EQ(commandLine.parse(QStringList{QStringLiteral("trelmo")} + c.arguments), c.parses);
        if (!c.parses) {
            EXPECT_TRUE(commandLine.errorText().contains(QLatin1String(c.errorPart)))
                << commandLine.errorText().toStdString();
            continue;
        }
        EXPECT_EQ(commandLine.options().help, c.help);
        EXPECT_EQ(commandLine.options().version, c.version);
        EXPECT_EQ(commandLine.options().resetSettings, c.resetSettings);
    }
}

TEST(CommandLine, RecordingAndTrendAtStart)
{
    struct Case
    {
        QStringList arguments;
        bool parses;
        const char* recordPath;
        bool trend;
    };
    const Case cases[] = {
        {{}, true, "", false},
        {{"--record", "status.csv"}, true, "status.csv", false},
        {{"--record=/tmp/a b.csv", "--trend"}, true, "/tmp/a b.csv", true},
        {{"--trend"}, true, "", true},
        {{"--record"}, false, "", false}, // the file is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app::CommandLine commandLine;
        ASSERT_EQ(commandLine.parse(QStringList{QStringLiteral("trelmo")} + c.arguments), c.parses);
        if (!c.parses) {
            EXPECT_TRUE(commandLine.errorText().contains(QLatin1String("record")))
                << commandLine.errorText().toStdString();
            continue;
        }
        EXPECT_EQ(commandLine.options().recordPath, QString::fromUtf8(c.recordPath));
        EXPECT_EQ(commandLine.options().trend, c.trend);
    }
}

TEST(CommandLine, QtsOwnOptionsAreLeftToQt)
{
    struct Case
    {
        QStringList arguments;
        bool parses;
        bool trend;
        const char* errorPart;
    };
    const Case cases[] = {
        {{"-platform", "offscreen"}, true, false, ""},
        {{"-platform", "offscreen", "-style", "Fusion", "--trend"}, true, true, ""},
        {{"--platform", "xcb", "-style=Fusion"}, true, false, ""},
        {{"-display", ":1", "-reverse", "-qwindowtitle", "Laser 2", "-qwindowgeometry", "800x600+0+0"},
         true,
         false,
         ""},
        {{"-stylesheet=panel.qss", "-qmljsdebugger=port:1234", "-platformtheme", "gtk3"}, true, false, ""},
        {{"--trend", "-platform"}, false, false, "'-platform' needs a value"},
        {{"-style"}, false, false, "'-style' needs a value"},
        {{"-platform", "offscreen", "-x"}, false, false, "x"},
        {{"-platform", "offscreen", "COM2"}, false, false, "COM2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app::CommandLine commandLine;
        ASSERT_EQ(commandLine.parse(QStringList{QStringLiteral("trelmo")} + c.arguments), c.parses)
            << commandLine.errorText().toStdString();
        if (!c.parses) {
            EXPECT_TRUE(commandLine.errorText().contains(QLatin1String(c.errorPart)))
                << commandLine.errorText().toStdString();
            continue;
        }
        EXPECT_EQ(commandLine.options().trend, c.trend);
        EXPECT_FALSE(commandLine.options().help);
    }
}

TEST(CommandLine, FleetWindowWithItsBroker)
{
    struct Case
    {
        QStringList arguments;
        bool parses;
        bool fleet;
        const char* url;
    };
    const Case cases[] = {
        {{"--fleet"}, true, true, ""},
        {{"--fleet", "mqtt://broker.plant:1884"}, true, true, "mqtt://broker.plant:1884"},
        {{"mqtt://broker.plant", "--fleet"}, true, true, "mqtt://broker.plant"},
        {{"--trend", "--fleet", "mqtts://b"}, true, true, "mqtts://b"},
        {{"mqtt://broker.plant"}, false, false, ""}, // a URL without --fleet
        {{"--fleet", "mqtt://a", "mqtt://b"}, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app::CommandLine commandLine;
        ASSERT_EQ(commandLine.parse(QStringList{QStringLiteral("trelmo")} + c.arguments), c.parses);
        if (!c.parses) {
            EXPECT_TRUE(commandLine.errorText().contains(QLatin1String("mqtt://")))
                << commandLine.errorText().toStdString();
            continue;
        }
        EXPECT_EQ(commandLine.options().fleet, c.fleet);
        EXPECT_EQ(commandLine.options().fleetUrl, QString::fromUtf8(c.url));
    }
}

TEST(CommandLine, PublishingTakesABrokerUrlAndAPrefixButNoCredentials)
{
    struct Case
    {
        QStringList arguments;
        const char* url;    // nullptr: does not parse
        const char* prefix; // or the part of the error
    };
    const Case cases[] = {
        {{}, "", "trelmo/"},
        {{"--publish", "mqtt://broker"}, "mqtt://broker", "trelmo/"},
        {{"--publish=mqtts://10.0.0.5:8884", "--topic-prefix", "plant1/hall2"},
         "mqtts://10.0.0.5:8884",
         "plant1/hall2/"},
        {{"--publish", "tcp://broker"}, nullptr, "mqtt://"},
        {{"--publish", "mqtt://user:secret@broker"}, nullptr, "TRELMO_MQTT_USER"},
        {{"--publish", "mqtt://broker", "--topic-prefix", "plant/#"}, nullptr, "+ or #"},
        {{"--password", "secret"}, nullptr, "password"}, // no such option: never on the command line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app::CommandLine commandLine;
        ASSERT_EQ(commandLine.parse(QStringList{QStringLiteral("trelmo")} + c.arguments), c.url != nullptr);
        if (!c.url) {
            EXPECT_TRUE(commandLine.errorText().contains(QLatin1String(c.prefix)))
                << commandLine.errorText().toStdString();
            EXPECT_FALSE(commandLine.errorText().contains(QLatin1String("secret")));
            continue;
        }
        EXPECT_EQ(commandLine.options().publishUrl, QString::fromUtf8(c.url));
        EXPECT_EQ(commandLine.options().topicPrefix, QString::fromUtf8(c.prefix));
    }
}

// The fleet window, which only reads, may read several sites: --topic-prefix given more than once,
// or with + for a whole level. Publishing takes the first prefix that names one place, and
// --publish is refused when there is none.
TEST(CommandLine, TheFleetWindowReadsSeveralSitesButPublishingOnlyOne)
{
    struct Case
    {
        QStringList arguments;
        QStringList fleetPrefixes; // empty: does not parse
        const char* published;     // or the part of the error
    };
    const Case cases[] = {
        {{}, {"trelmo/"}, "trelmo/"},
        {{"--topic-prefix", "+/trelmo/"}, {"+/trelmo/"}, "trelmo/"},
        {{"--fleet", "--topic-prefix", "+/trelmo"}, {"+/trelmo/"}, "trelmo/"},
        {{"--topic-prefix", "hall1/trelmo", "--topic-prefix", "hall2/trelmo/"},
         {"hall1/trelmo/", "hall2/trelmo/"},
         "hall1/trelmo/"},
        {{"--topic-prefix", "plant/+/trelmo/", "--topic-prefix", "lab/"},
         {"plant/+/trelmo/", "lab/"},
         "lab/"},
        {{"--publish", "mqtt://broker", "--topic-prefix", "+/trelmo/"}, {}, "--publish"},
        {{"--topic-prefix", "hall+/trelmo/"}, {}, "+ or #"},
        {{"--topic-prefix", "hall1/#"}, {}, "+ or #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app::CommandLine commandLine;
        ASSERT_EQ(commandLine.parse(QStringList{QStringLiteral("trelmo")} + c.arguments),
                  !c.fleetPrefixes.isEmpty());
        if (c.fleetPrefixes.isEmpty()) {
            EXPECT_TRUE(commandLine.errorText().contains(QLatin1String(c.published)))
                << commandLine.errorText().toStdString();
            continue;
        }
        EXPECT_EQ(commandLine.options().fleetPrefixes, c.fleetPrefixes);
        EXPECT_EQ(commandLine.options().topicPrefix, QString::fromUtf8(c.published));
    }
}

TEST(CommandLine, TheFleetWindowsLimitsAreWholeNumbersInTheirRanges)
{
    struct Case
    {
        QStringList arguments;
        int maxLasers; // 0: does not parse
        int forgetHours;
    };
    const Case cases[] = {
        {{}, 5000, 24},
        {{"--fleet-max-lasers", "200", "--fleet-forget-after", "2"}, 200, 2},
        {{"--fleet-max-lasers", "100000"}, 100000, 24},
        {{"--fleet-max-lasers", "0"}, 0, 0},
        {{"--fleet-max-lasers", "100001"}, 0, 0},
        {{"--fleet-max-lasers", "1e3"}, 0, 0},
        {{"--fleet-max-lasers=-5"}, 0, 0},
        {{"--fleet-forget-after", "8761"}, 0, 0},
        {{"--fleet-forget-after", "99999999999"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        app::CommandLine commandLine;
        ASSERT_EQ(commandLine.parse(QStringList{QStringLiteral("trelmo")} + c.arguments), c.maxLasers != 0);
        if (c.maxLasers == 0) {
            EXPECT_TRUE(commandLine.errorText().contains(QLatin1String("whole number")))
                << commandLine.errorText().toStdString();
            continue;
        }
        EXPECT_EQ(commandLine.options().fleetMaxLasers, c.maxLasers);
        EXPECT_EQ(commandLine.options().fleetForgetHours, c.forgetHours);
    }
}

TEST(CommandLine, ParsingAgainStartsFromNothing)
{
    app::CommandLine commandLine;
    ASSERT_TRUE(commandLine.parse({QStringLiteral("trelmo"), QStringLiteral("--reset-settings")}));
    ASSERT_TRUE(commandLine.parse({QStringLiteral("trelmo")}));
    EXPECT_FALSE(commandLine.options().resetSettings);
}

using testing_support::ProgramRun;

ProgramRun runTrelmo(const QStringList& arguments)
{
    return testing_support::runProgram(QStringLiteral(TRELMO_PROGRAM), arguments);
}

TEST(CommandLine, ProgramAnswersWithoutADisplay)
{
    const ProgramRun version = runTrelmo({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    EXPECT_EQ(version.out.trimmed(), QStringLiteral("Trelmo " TRELMO_VERSION));

    const ProgramRun help = runTrelmo({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const char* word : {"Usage:", "--help", "--version", "--reset-settings"})
        EXPECT_TRUE(help.out.contains(QLatin1String(word))) << word << "\n" << help.out.toStdString();

    // Qt's own options, before or after the program's.
    const ProgramRun withQtOptions =
        runTrelmo({QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-style"),
                   QStringLiteral("Fusion"), QStringLiteral("--version")});
    EXPECT_EQ(withQtOptions.exitCode, 0) << withQtOptions.err.toStdString();
    EXPECT_EQ(withQtOptions.out.trimmed(), QStringLiteral("Trelmo " TRELMO_VERSION));
    const ProgramRun qtOptionWithoutValue = runTrelmo({QStringLiteral("-platform")});
    EXPECT_EQ(qtOptionWithoutValue.exitCode, 2);
    EXPECT_TRUE(qtOptionWithoutValue.err.contains(QLatin1String("'-platform' needs a value")))
        << qtOptionWithoutValue.err.toStdString();

    const ProgramRun wrong = runTrelmo({QStringLiteral("--frobnicate")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("frobnicate"))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QLatin1String("--help"))) << wrong.err.toStdString();
}

// The help promises what --reset-settings forgets in the words the option itself answers with, so
// that a setting the panel learns to remember is not left out of one of them.
TEST(CommandLine, ResetSettingsHelpNamesWhatTheOptionForgets)
{
    const ProgramRun reset = runTrelmo({QStringLiteral("--reset-settings")});
    ASSERT_EQ(reset.exitCode, 0) << reset.err.toStdString();
    const QString answer = reset.out.simplified();
    const QLatin1String lead("Forgot the remembered ");
    ASSERT_TRUE(answer.startsWith(lead)) << answer.toStdString();
    const QString forgotten = answer.mid(lead.size()).section(QStringLiteral(" ("), 0, 0);
    EXPECT_EQ(forgotten, QStringLiteral("port, language and broker"));

    const ProgramRun help = runTrelmo({QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.simplified().contains(QStringLiteral("Forget the remembered %1,").arg(forgotten)))
        << help.out.toStdString();
}

// Qt would abort: the panel says why and ends with 1.
TEST(CommandLine, AWindowSystemThatCannotStartEndsWithItsReasonNotACrash)
{
    struct Case
    {
        QStringList arguments;
        const char* display;
        const char* reason; // Qt's own words, passed on
    };
    const Case cases[] = {
        {{QStringLiteral("-platform"), QStringLiteral("no-such-platform")}, "", "no-such-platform"},
#ifdef __linux__
        {{QStringLiteral("-platform"), QStringLiteral("xcb")}, ":4711", "could not connect to display :4711"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        QProcessEnvironment extra;
        if (*c.display)
            extra.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        const ProgramRun run =
            testing_support::runProgram(QStringLiteral(TRELMO_PROGRAM), c.arguments, extra);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString(); // -1: it crashed
        EXPECT_TRUE(run.err.contains(QLatin1String(c.reason))) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String("trelmo: the window system could not be started")))
            << run.err.toStdString();
    }
}

#ifndef _WIN32 // pseudo-terminals
// Qt's options reach Qt: the platform given only on the command line runs the panel, which
// connects at start to a line this test holds.
TEST(CommandLine, ThePanelRunsOnThePlatformAndStyleGivenAsQtOptions)
{
    testing_support::PseudoTerminal pty;
    QTemporaryDir settings;
    ASSERT_TRUE(pty.isOpen());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("TRELMO_COM1"), QString::fromStdString(pty.path()));
    env.insert(QStringLiteral("TRELMO_CONNECT_AT_START"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TRELMO_PROGRAM), {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                                                   QStringLiteral("-style"), QStringLiteral("Fusion")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const bool connected = pty.waitForReceived(1, std::chrono::seconds(30));
    program.terminate();
    program.waitForFinished(10000);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(connected) << "the panel did not come up: " << err.toStdString();
    EXPECT_FALSE(err.contains(QLatin1String("style"))) << err.toStdString();
}
#endif

} // namespace
