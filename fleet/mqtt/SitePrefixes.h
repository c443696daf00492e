// Where the fleet window reads lasers: one topic prefix or several, each of which may hold '+'
// for a whole level (the site). Only the window, which only reads, takes these; a publisher
// publishes under one prefix without wildcards (normalisedTopicPrefix).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fleet {

// Where the window reads lasers: the prefixes given, each a run of whole topic levels that may
// hold '+' for a level of any name (the site: "+/trelmo/" reads "hall1/trelmo/", "hall2/trelmo/"
// and so on). With one prefix without '+' every laser is of the one site, whose name is empty.
class SitePrefixes
{
public:
    // Nothing when a prefix holds '#', a '+' that is not a whole level, or a NUL; each prefix
    // gains a '/' where it lacks one.
    [[nodiscard]] static std::optional<SitePrefixes> parse(const std::vector<std::string>& prefixes);
    // One prefix, already checked (normalisedTopicPrefix).
    [[nodiscard]] static SitePrefixes single(std::string prefix)
    {
        SitePrefixes one;
        one.m_prefixes.push_back(std::move(prefix));
        return one;
    }

    [[nodiscard]] const std::vector<std::string>& prefixes() const { return m_prefixes; }
    // Whether lasers have sites to tell apart (a '+' or several prefixes).
    [[nodiscard]] bool severalSites() const;
    // The filters to subscribe to: every laser's topics and each site's bridge notification.
    [[nodiscard]] std::vector<std::string> subscriptionFilters() const;

    struct Match
    {
        std::string site;
        std::string_view rest; // the topic after the prefix
    };
    // The prefix that `topic` begins with, its site and what follows it.
    [[nodiscard]] std::optional<Match> match(std::string_view topic) const;

private:
    std::vector<std::string> m_prefixes;
};

// The topic under a prefix where a site's bridge tells whether it is connected: "1" or "0", as
// mosquitto's bridge notifications send it (notification_topic <prefix>$bridge). No serial
// number can be "$bridge": '$' never stands in a laser's topic.
inline constexpr std::string_view kBridgeTopic = "$bridge";

} // namespace fleet
