// trelmo-cli's help, against the rows it is made from: every setting a script may set is listed
// once, in the catalogue's order, with what its row lets it take, whether its answer is compared
// and the access code it needs.
#include "CliRunner.h"
#include "protocol/DispatchTable.h"
#include "protocol/Setters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kNameColumn = 33; // where a setting's name stands
constexpr std::size_t kTextColumn = 54; // where its text and the text's further lines stand

struct Entry
{
    std::string name;
    std::string text; // its lines joined by single spaces
};

// The settings' lines of the help: a name at its column, then the lines that go on under the text.
std::vector<Entry> settingEntries(const std::string& help)
{
    std::vector<Entry> entries;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        const std::string indent(kNameColumn, ' ');
        if (line.size() > kTextColumn && line.starts_with(std::string(kTextColumn, ' ')) &&
            !entries.empty()) {
            entries.back().text += " " + line.substr(kTextColumn);
        } else if (line.size() > kNameColumn && line.starts_with(indent) && line[kNameColumn] != ' ') {
            const std::size_t nameEnd = std::min(line.find(' ', kNameColumn), line.size());
            const std::size_t textStart = line.find_first_not_of(' ', nameEnd);
            entries.push_back({line.substr(kNameColumn, nameEnd - kNameColumn),
                               textStart == std::string::npos ? "" : line.substr(textStart)});
        }
    }
    return entries;
}

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(CliHelp, EverySettingIsListedWithWhatItsRowTakesAndTheCodeItNeeds)
{
    const clitest::CliResult result = clitest::runCli({"--help"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<Entry> entries = settingEntries(result.out);
    const auto setters = protocol::namedSetters();
    ASSERT_EQ(entries.size(), setters.size()) << result.out;

    std::vector<std::string> service;
    std::vector<std::string> calibration;
    for (std::size_t i = 0; i < setters.size(); ++i) {
        const protocol::SetterRow& row = setters[i];
        const Entry& entry = entries[i];
        SCOPED_TRACE(entry.name + ": " + entry.text);
        EXPECT_EQ(entry.name, row.name);
        if (row.range) {
            EXPECT_TRUE(entry.text.starts_with(std::to_string(row.range->min) + " to " +
                                               std::to_string(row.range->max)));
        }
        if (row.frame == protocol::SetterFrame::Flag) {
            EXPECT_TRUE(entry.text.starts_with("on or off"));
        }
        if (row.frame == protocol::SetterFrame::Text && !row.range &&
            &row != &protocol::kSetterSerialNumber) {
            EXPECT_TRUE(
                holds(entry.text, "at most " +
                                      std::to_string(protocol::cutWidth(protocol::replyRow(row.code).cut)) +
                                      " digits"));
        }
        EXPECT_EQ(holds(entry.text, "shown"), row.echo == protocol::EchoUse::Shown);
        EXPECT_EQ(holds(entry.text, "service code"), row.access == protocol::AccessLevel::Service);
        EXPECT_EQ(holds(entry.text, "calibration code"), row.access == protocol::AccessLevel::Calibration);
        if (row.access == protocol::AccessLevel::Service)
            service.emplace_back(row.name);
        if (row.access == protocol::AccessLevel::Calibration)
            calibration.emplace_back(row.name);
    }

    // The access paragraph names the same settings.
    std::string paragraph = result.out.substr(result.out.find("Access levels:"));
    paragraph = paragraph.substr(0, paragraph.find("The code is read"));
    std::ranges::replace(paragraph, '\n', ' ');
    const std::string serviceWords = paragraph.substr(0, paragraph.find("need the service access code"));
    const std::string calibrationWords = paragraph.substr(serviceWords.size());
    for (const std::string& name : service)
        EXPECT_TRUE(holds(serviceWords, " " + name)) << name << " in: " << paragraph;
    for (const std::string& name : calibration)
        EXPECT_TRUE(holds(calibrationWords, " " + name + " ") || holds(calibrationWords, " " + name + ","))
            << name << " in: " << paragraph;
    EXPECT_EQ(holds(serviceWords, "params load"),
              protocol::rowOf(protocol::Code::WriteSysParams).access == protocol::AccessLevel::Service);
}

} // namespace
