/*
 * Declares every option once in a table, registers each row with QCommandLineParser in the
 * constructor, and turns a parse into StartOptions. parse() first sets Qt's own options aside and
 * lets the parser read the rest. It takes the one positional argument as the fleet broker, then
 * copies each row's switch or value into StartOptions through member pointers. checkPublishing and
 * checkFleetLimits then validate and derive prefixes and limits; a failure leaves its text in
 * m_error and parse() returns false.
 */
#include "app/CommandLine.h"
#include "app/QtOptions.h"

#include "fleet/mqtt/BrokerSettings.h"
#include "fleet/mqtt/SitePrefixes.h"
#include "fleet/mqtt/Topics.h"

#include <QCommandLineOption>

#include <algorithm>
#include <vector>

namespace app {

namespace {

// One row per option: its names, its help line and where it goes. A switch sets a flag; an
// option with a value (valueName not empty) fills a text.
struct OptionRow
{
    // parse() looks a row up by its last name, so a row with a short and a long name is read by
    // the long one.
    QStringList names;
    const char* description;
    // The StartOptions member a switch sets; null for a row that takes a value, just as text is
    // null for a switch.
    bool StartOptions::*flag = nullptr;
    // An empty text makes the row a switch; makeOption tests its first character.
    const char* valueName = "";
    QString StartOptions::*text = nullptr;
};

const std::vector<OptionRow>& optionRows()
{
    // --fleet is a switch here: its URL is the positional argument that parse() takes after it.
    static const std::vector<OptionRow> rows = {
        {{QStringLiteral("h"), QStringLiteral("help")}, "Show this help and exit.", &StartOptions::help},
        {{QStringLiteral("v"), QStringLiteral("version")},
         "Show the program's version and exit.",
         &StartOptions::version},
        {{QStringLiteral("reset-settings")},
         "Forget the remembered port, language and broker, so that the next start is a first start, and "
         "exit.",
         &StartOptions::resetSettings},
        {{QStringLiteral("record")},
         "Record the laser's status to FILE (CSV, one row per status poll), appending to an earlier "
         "recording in that file.",
         nullptr,
         "FILE",
         &StartOptions::recordPath},
        {{QStringLiteral("trend")},
         "Open the trend window (power, pulse width, PRR, temperatures, alarms) beside the panel.",
         &StartOptions::trend},
        {{QStringLiteral("fleet")},
         "Open the fleet window beside the panel: every laser that publishes to the MQTT broker at URL "
         "(mqtt://host[:port] or mqtts://host[:port]; mqtt://localhost when none is given), read-only. "
         "The URL follows the option as an argument of its own. User, password and CA file come from "
         "the same variables as for --publish.",
         &StartOptions::fleet},
        {{QStringLiteral("fleet-max-lasers")},
         "Keep at most N lasers in the fleet window (5000 unless given, 1 to 100000); the others are "
         "counted on its state line.",
         nullptr,
         "N",
         &StartOptions::fleetMaxLasersText},
        {{QStringLiteral("fleet-forget-after")},
         "Forget a laser in the fleet window after HOURS without a message from it (24 unless given, "
         "1 to 8760).",
         nullptr,
         "HOURS",
         &StartOptions::fleetForgetHoursText},
        {{QStringLiteral("publish")},
         "Publish the laser's status, read-out and alarms to the MQTT broker at URL (mqtt://host[:port] "
         "or mqtts://host[:port]) for this run. User and password come from TRELMO_MQTT_USER and "
         "TRELMO_MQTT_PASSWORD or TRELMO_MQTT_PASSWORD_FILE, never from the command line.",
         nullptr,
         "URL",
         &StartOptions::publishUrl},
        {{QStringLiteral("topic-prefix")},
         "Publish under PREFIX, and read the fleet window's lasers from there, instead of trelmo/. "
         "The fleet window may read several sites: give the option once for each prefix, or use + for "
         "a whole level of the prefix (+/trelmo/ reads hall1/trelmo/, hall2/trelmo/ ...); then the "
         "first prefix without + is the one published under.",
         nullptr,
         "PREFIX",
         &StartOptions::topicPrefix},
    };
    return rows;
}

// A row with a value name becomes an option that takes a value, shown under that name in the help;
// any other row becomes a switch.
QCommandLineOption makeOption(const OptionRow& row)
{
    const QString description = QString::fromUtf8(row.description);
    if (*row.valueName)
        return QCommandLineOption(row.names, description, QString::fromUtf8(row.valueName));
    return QCommandLineOption(row.names, description);
}

} // namespace

CommandLine::CommandLine()
{
    m_parser.addPositionalArgument(QStringLiteral("URL"), QStringLiteral("The broker of --fleet."),
                                   QStringLiteral("[URL]"));
    m_parser.setApplicationDescription(
        QStringLiteral("Control panel for a pulsed fiber laser on a serial line (57600 baud, 8N1).\n"
                       "Qt's standard options (-platform, -style, -display ...) are accepted too."));
    for (const OptionRow& row : optionRows())
        m_parser.addOption(makeOption(row));
}

bool CommandLine::parse(const QStringList& arguments)
{
    // Reset first, so that a second parse on the same object keeps nothing of the first.
    m_options = {};
    m_error.clear();
    // Qt's options come out before the parser sees the list, which would otherwise report them as
    // unknown; a Qt option missing its value ends the parse here.
    const QtOptionSplit split = setAsideQtOptions(arguments);
    if (!split.error.isEmpty()) {
        m_error = split.error;
        return false;
    }
    if (!m_parser.parse(split.programArguments)) {
        m_error = m_parser.errorText();
        return false;
    }
    // The one argument the program takes is the fleet window's broker, after --fleet.
    QStringList extra = m_parser.positionalArguments();
    if (m_parser.isSet(QStringLiteral("fleet")) && !extra.isEmpty())
        m_options.fleetUrl = extra.takeFirst();
    if (!extra.isEmpty()) {
        m_error = QStringLiteral("Unexpected argument '%1'.").arg(extra.constFirst());
        m_options = {};
        return false;
    }
    for (const OptionRow& row : optionRows()) {
        const QString name = row.names.constLast();
        if (row.flag)
            m_options.*row.flag = m_parser.isSet(name);
        // A value option not given reads as an empty string, which keeps the defaults in
        // checkFleetLimits and means no recording or publishing.
        if (row.text)
            m_options.*row.text = m_parser.value(name);
    }
    // Checked in this order: the fleet limits are looked at only after publishing and the prefixes
    // have passed.
    return checkPublishing() && checkFleetLimits();
}

// Turns each limit's text into its number; an empty text leaves the default (5000 lasers, 24
// hours) in place.
bool CommandLine::checkFleetLimits()
{
    struct Limit
    {
        const char* option;
        QString StartOptions::*text;
        int StartOptions::*value;
        int most;
    };
    // Each row names the option for the error, the text read, the number written and the highest
    // number allowed; 1 is the lowest for both.
    const Limit limits[] = {
        {"--fleet-max-lasers", &StartOptions::fleetMaxLasersText, &StartOptions::fleetMaxLasers, 100000},
        {"--fleet-forget-after", &StartOptions::fleetForgetHoursText, &StartOptions::fleetForgetHours, 8760},
    };
    for (const Limit& limit : limits) {
        const QString& text = m_options.*limit.text;
        if (text.isEmpty())
            continue;
        // Digits only: "1e3", "+5" and " 5" are not numbers here.
        const bool digits =
            std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= '0' && c <= '9'; });
        // At most six digits keeps toInt within int; longer or non-digit text becomes 0 and fails
        // the range check. For example 0005 gives 5, 100001 exceeds 100000, and 1234567 is
        // rejected by its length.
        const int number = digits && text.size() <= 6 ? text.toInt() : 0;
        if (number < 1 || number > limit.most) {
            m_error = QStringLiteral("%1 takes a whole number from 1 to %2.")
                          .arg(QString::fromLatin1(limit.option))
                          .arg(limit.most);
            return false;
        }
        m_options.*limit.value = number;
    }
    return true;
}

// Validates the publishing URL and the topic prefixes, and derives topicPrefix (where publishing
// goes) and fleetPrefixes (what the fleet window reads).
bool CommandLine::checkPublishing()
{
    std::string error;
    // Only the URL's form is checked here; brokerSettings, which start() runs, can still fail
    // later.
    if (!m_options.publishUrl.isEmpty() &&
        !fleet::parseBrokerUrl(m_options.publishUrl.toStdString(), error)) {
        m_error = QStringLiteral("--publish: %1.").arg(QString::fromStdString(error));
        return false;
    }
    std::vector<std::string> given;
    // Read from the parser itself to get every value given; the table's copy in topicPrefix holds
    // just one and is replaced below.
    for (const QString& prefix : m_parser.values(QStringLiteral("topic-prefix")))
        given.push_back(prefix.toStdString());
    if (given.empty())
        given.emplace_back(fleet::kDefaultTopicPrefix);
    // The fleet window reads them all; publishing takes the first that is a single place.
    const std::optional<fleet::SitePrefixes> sites = fleet::SitePrefixes::parse(given);
    if (!sites) {
        m_error =
            QStringLiteral("--topic-prefix must not hold + or # (only the fleet window takes +, as a whole "
                           "level: +/trelmo/).");
        return false;
    }
    std::optional<std::string> published;
    // The first given prefix that normalisedTopicPrefix accepts becomes the published one; later
    // ones are not tried once one is found.
    for (const std::string& prefix : given)
        if (!published)
            published = fleet::normalisedTopicPrefix(prefix);
    // Without --publish, prefixes that none can publish under are fine: topicPrefix falls back to
    // the default.
    if (!published && !m_options.publishUrl.isEmpty()) {
        m_error = QStringLiteral("--publish needs a --topic-prefix without +: only the fleet window reads "
                                 "across sites.");
        return false;
    }
    m_options.topicPrefix =
        QString::fromStdString(published.value_or(std::string(fleet::kDefaultTopicPrefix)));
    // Taken from the parsed SitePrefixes rather than from the given texts; empty before this,
    // since parse() reset the options.
    for (const std::string& prefix : sites->prefixes())
        m_options.fleetPrefixes << QString::fromStdString(prefix);
    return true;
}

} // namespace app
