/*
 * Logs incoming calls and answers each with a default Json; events travel the other way, from the
 * script or `send` to the one handler, and are lost while none is set.
 */
#include "platform/scripted_plugin.h"

namespace tolvane {

Json ScriptedPlugin::call(std::string_view method, const Json& arguments) {
    calls_.push_back({std::string(method), arguments});
    return Json();
}

void ScriptedPlugin::on_event(std::function<void(std::string_view event, const Json& data)> handler) {
    handler_ = std::move(handler);
}

void ScriptedPlugin::send(std::string_view name, const Json& data) {
    if (handler_) handler_(name, data);
}

bool ScriptedPlugin::play_next() {
    if (next_ >= script_.size()) return false;
    // The position moves on before the send, so a handler calling `play_next` gets the following
    // event.
    const Event event = script_[next_++];
    send(event.name, event.data);
    return true;
}

void ScriptedPlugin::play_all() {
    while (play_next()) {
    }
}

std::vector<Json> ScriptedPlugin::calls_of(std::string_view method) const {
    std::vector<Json> found;
    for (const Call& recorded : calls_)
        if (recorded.method == method) found.push_back(recorded.arguments);
    return found;
}

}  // namespace tolvane
