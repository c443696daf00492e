/*
 * Holds the topic prefixes the fleet window reads. parse() checks each prefix level by level with
 * split(), adds the trailing '/' and drops duplicates; match() walks the same levels of a received
 * topic to find its site and the rest. subscriptionFilters() derives two filters per prefix.
 */
#include "fleet/mqtt/SitePrefixes.h"

#include "fleet/mqtt/Topics.h"

#include <algorithm>

namespace fleet {
namespace {

// Always one part more than separators: "a/b/" gives "a", "b" and a final empty part, and "" gives
// one empty part.
std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t next = text.find(separator, at);
        parts.emplace_back(
            text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos)
            return parts;
        at = next + 1;
    }
}

} // namespace

std::optional<SitePrefixes> SitePrefixes::parse(const std::vector<std::string>& prefixes)
{
    SitePrefixes parsed;
    for (std::string prefix : prefixes) {
        // '#' and NUL are refused anywhere; '+' is checked per level below, since it may stand
        // only as a whole level.
        if (prefix.find_first_of(std::string_view("#\0", 2)) != std::string::npos)
            return std::nullopt;
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        // Example: "+/trelmo" becomes "+/trelmo/" and passes, while "hall+/x/" fails on the level
        // "hall+".
        for (const std::string& level : split(prefix, '/'))
            if (level.find('+') != std::string::npos && level != "+")
                return std::nullopt;
        // "a" and "a/" are kept once, in order of first appearance, which is the order match()
        // tries them in.
        if (std::find(parsed.m_prefixes.begin(), parsed.m_prefixes.end(), prefix) == parsed.m_prefixes.end())
            parsed.m_prefixes.push_back(std::move(prefix));
    }
    // An empty list yields nothing, so severalSites() can rely on front().
    if (parsed.m_prefixes.empty())
        return std::nullopt;
    return parsed;
}

bool SitePrefixes::severalSites() const
{
    return m_prefixes.size() > 1 || m_prefixes.front().find('+') != std::string::npos;
}

std::vector<std::string> SitePrefixes::subscriptionFilters() const
{
    std::vector<std::string> filters;
    for (const std::string& prefix : m_prefixes) {
        filters.push_back(subscriptionFilter(prefix));
        // For "+/trelmo/" these are "+/trelmo/+/+" and "+/trelmo/$bridge".
        filters.push_back(prefix + std::string(kBridgeTopic));
    }
    return filters;
}

std::optional<SitePrefixes::Match> SitePrefixes::match(std::string_view topic) const
{
    for (const std::string& prefix : m_prefixes) {
        // Level by level: a '+' takes one whole level of any name (not empty: no laser's site is).
        std::string_view rest = topic;
        std::string site;
        bool matches = true;
        // Example: prefix "+/trelmo/" and topic "hall1/trelmo/ABC/status": "+" takes "hall1" as
        // the site, "trelmo" matches, and rest is "ABC/status". An empty prefix skips the loop and
        // matches every topic.
        for (std::size_t at = 0; at < prefix.size() && matches;) {
            const std::size_t slash = prefix.find('/', at);
            const std::string_view level = std::string_view(prefix).substr(at, slash - at);
            const std::size_t end = rest.find('/');
            if (end == std::string_view::npos) {
                matches = false;
                break;
            }
            const std::string_view got = rest.substr(0, end);
            // An empty level under '+' fails the next test because "+" never equals it; several
            // '+' levels join their names with '/'.
            if (level == "+" && !got.empty()) {
                site += (site.empty() ? "" : "/") + std::string(got);
            } else if (level != got) {
                matches = false;
                break;
            }
            rest.remove_prefix(end + 1);
            at = slash + 1;
        }
        if (!matches)
            continue;
        // With several sites, a prefix without '+' names its own site ("plantA/trelmo/" gives
        // "plantA/trelmo"); with one site, the name stays empty.
        if (prefix.find('+') == std::string::npos && severalSites()) {
            site = prefix;
            if (!site.empty())
                site.pop_back(); // the prefix's own '/'
        }
        return Match{std::move(site), rest};
    }
    return std::nullopt;
}

} // namespace fleet
