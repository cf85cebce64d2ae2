#pragma once
// A small event type: handlers connect, the owner emits. A handler may connect or disconnect
// handlers (itself included) while an emit is running; a handler disconnected during an emit is
// not called afterwards, and one connected during an emit is first called by the next emit.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tolvane {

using Connection = std::uint64_t;

template <typename... Args>
class Signal {
  public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(std::function<void(Args...)> handler) {
        auto slot = std::make_shared<Slot>();
        slot->id = ++last_id_;
        slot->handler = std::move(handler);
        slots_.push_back(std::move(slot));
        return last_id_;
    }

    // A handler that runs at the first emit only.
    Connection connect_once(std::function<void(Args...)> handler) {
        auto id = std::make_shared<Connection>(0);
        *id = connect([this, id, handler = std::move(handler)](Args... args) {
            disconnect(*id);
            handler(args...);
        });
        return *id;
    }

    void disconnect(Connection id) {
        for (auto& slot : slots_) {
            if (slot->id == id) slot->alive = false;
        }
        if (emitting_ == 0) compact();
    }

    void disconnect_all() {
        for (auto& slot : slots_) slot->alive = false;
        if (emitting_ == 0) compact();
    }

    bool is_connected(Connection id) const {
        return std::any_of(slots_.begin(), slots_.end(),
                           [id](const auto& slot) { return slot->id == id && slot->alive; });
    }

    std::size_t size() const {
        return static_cast<std::size_t>(
            std::count_if(slots_.begin(), slots_.end(), [](const auto& slot) { return slot->alive; }));
    }

    void emit(Args... args) {
        // A snapshot keeps the walk valid while handlers change the list; the shared slots let a
        // disconnect during the walk stop the handler's later call.
        const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
        ++emitting_;
        struct Guard {
            Signal* signal;
            ~Guard() {
                if (--signal->emitting_ == 0) signal->compact();
            }
        } guard{this};
        for (const auto& slot : snapshot) {
            if (slot->alive) slot->handler(args...);
        }
    }

  private:
    struct Slot {
        Connection id = 0;
        bool alive = true;
        std::function<void(Args...)> handler;
    };

    void compact() {
        slots_.erase(
            std::remove_if(slots_.begin(), slots_.end(), [](const auto& slot) { return !slot->alive; }),
            slots_.end());
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    Connection last_id_ = 0;
    int emitting_ = 0;
};

}  // namespace tolvane
