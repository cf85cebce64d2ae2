#pragma once
// A platform plug-in of our own that stands in where the platform has none: it records every
// call it receives and replays a table of events, one at a time or all at once. Tests and the
// picture tools offer it through `Host::offer_plugin`.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/json.h"

namespace tolvane {

class ScriptedPlugin final : public PlatformPlugin {
  public:
    struct Call {
        std::string method;
        Json arguments;
    };
    struct Event {
        std::string name;
        Json data;
    };

    // The events to replay, in order.
    explicit ScriptedPlugin(std::vector<Event> script = {}) : script_(std::move(script)) {}

    Json call(std::string_view method, const Json& arguments) override;
    void on_event(std::function<void(std::string_view event, const Json& data)> handler) override;

    // Sends one event now (outside the script).
    void send(std::string_view name, const Json& data);
    // Sends the next scripted event; false when the script is played out.
    bool play_next();
    void play_all();
    std::size_t remaining() const { return script_.size() - next_; }

    const std::vector<Call>& calls() const { return calls_; }
    // The calls of one method, in order.
    std::vector<Json> calls_of(std::string_view method) const;
    void forget_calls() { calls_.clear(); }

  private:
    std::vector<Event> script_;
    std::size_t next_ = 0;
    std::vector<Call> calls_;
    std::function<void(std::string_view, const Json&)> handler_;
};

}  // namespace tolvane
