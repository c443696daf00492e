// The program's command line: every option is declared in one table (CommandLine.cpp), parsed
// with QCommandLineParser, and turned into what the start needs. Options that only print or
// maintain something (--help, --version, --reset-settings) end the program before a window opens.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace app {

// What a parsed command line asks the program to do. A new option adds its member here and its
// row in the option table.
struct StartOptions
{
    bool help = false;
    bool version = false;
    bool resetSettings = false;
    QString recordPath;  // --record FILE: record the status from the start
    bool trend = false;  // --trend: open the trend window beside the panel
    bool fleet = false;  // --fleet [URL]: open the fleet window beside the panel
    QString fleetUrl;    // the broker the fleet window reads; empty for the default
    QString publishUrl;  // --publish URL: publish the laser's status to this MQTT broker
    QString topicPrefix; // --topic-prefix PREFIX: where the published topics begin (normalised)
    // Every --topic-prefix given, normalised (the default's when none was): the fleet window reads
    // lasers under each, and a '+' in one stands for a site.
    QStringList fleetPrefixes;
    int fleetMaxLasers = 5000;    // --fleet-max-lasers N: the most lasers the fleet window keeps
    int fleetForgetHours = 24;    // --fleet-forget-after HOURS: a laser silent this long is forgotten
    QString fleetMaxLasersText;   // as given
    QString fleetForgetHoursText; // as given
};

class CommandLine
{
public:
    CommandLine();

    // Parses `arguments` (program name first). False on an unknown option or a missing value;
    // errorText() then says which.
    [[nodiscard]] bool parse(const QStringList& arguments);
    [[nodiscard]] QString errorText() const { return m_error; }
    [[nodiscard]] const StartOptions& options() const { return m_options; }

    // The parser itself, for its help and version output (showHelp, showVersion).
    [[nodiscard]] QCommandLineParser& parser() { return m_parser; }

private:
    [[nodiscard]] bool checkPublishing();
    [[nodiscard]] bool checkFleetLimits();

    QCommandLineParser m_parser;
    StartOptions m_options;
    QString m_error;
};

} // namespace app
