#include "cli/WatchPublishing.h"

#include <mutex>

namespace cli {

Outcome checkPublishing(const Invocation& invocation)
{
    std::string error;
    if (!invocation.publishUrl.empty() && !fleet::brokerSettings(invocation.publishUrl, error))
        return fail(Exit::Usage, "--publish: " + error);
    return done();
}

Outcome startPublishing(const Invocation& invocation, std::ostream& err,
                        std::unique_ptr<fleet::Publisher>& publisher)
{
    std::string error;
    std::optional<fleet::BrokerSettings> broker = fleet::brokerSettings(invocation.publishUrl, error);
    if (!broker)
        return fail(Exit::Usage, "--publish: " + error);
    fleet::Publisher::Options options{*broker, invocation.topicPrefix};
    options.haDiscoveryPrefix = invocation.haDiscoveryPrefix;
    options.haDiscoveryRemove = invocation.haDiscoveryRemove;
    publisher = std::make_unique<fleet::Publisher>(std::move(options));
    fleet::Publisher* p = publisher.get();
    // Told from the publisher's threads; the phase and reason only, so that a broker that keeps
    // dropping messages does not fill the log with a line per message.
    auto told = std::make_shared<std::pair<std::mutex, fleet::PublishState>>();
    publisher->setStateListener([p, &err, told] {
        fleet::PublishState state = p->state();
        std::lock_guard lock(told->first);
        if (state.phase == told->second.phase && state.reason == told->second.reason)
            return;
        told->second = state;
        // One write for the whole line: watch tells the laser's state there too.
        err << "trelmo-cli: publishing: " + fleet::describe(state, p->url()) + "\n" << std::flush;
    });
    return done();
}

} // namespace cli
