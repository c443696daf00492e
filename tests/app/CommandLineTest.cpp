// The program's command line, parsed in-process, and the program itself asked for its help and
// version without a display.
#include "app/CommandLine.h"
#include "res/Version.h"
#include "support/ProgramRun.h"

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
        {{"--publish=mqtts://10.0.0.5:8884", "--topic-prefix", "plant1/hall2"}, "mqtts://10.0.0.5:8884",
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

    const ProgramRun wrong = runTrelmo({QStringLiteral("--frobnicate")});
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QLatin1String("frobnicate"))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QLatin1String("--help"))) << wrong.err.toStdString();
}

} // namespace
