/*
 * Stores an animation as groups of steps and plays them against frame time. The builder calls sort
 * steps into groups; steps in one group share a clock, and the next group starts when all of them
 * are done. The runner holds the tweens, advances them once per call and drops those finished or
 * killed. Steps that animate a control hold it weakly, so they don't keep it alive.
 */
#include "platform/ui/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/control.h"

namespace tolvane::ui {

namespace {
double ease_in(double t, Trans trans) {
    switch (trans) {
        case Trans::linear:
            return t;
        case Trans::sine:
            return 1.0 - std::cos(t * std::numbers::pi / 2.0);
        case Trans::quad:
            return t * t;
        case Trans::cubic:
            return t * t * t;
    }
    return t;
}
}  // namespace

// Out is the in curve turned round, and in_out joins two half-size copies at 0.5. With quad, t =
// 0.25 gives 0.0625 for in, 0.4375 for out and 0.125 for in_out.
double ease_value(double t, Trans trans, Ease ease) {
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (ease) {
        case Ease::in:
            return ease_in(t, trans);
        case Ease::out:
            return 1.0 - ease_in(1.0 - t, trans);
        case Ease::in_out:
            return t < 0.5 ? ease_in(2.0 * t, trans) * 0.5 : 1.0 - ease_in(2.0 - 2.0 * t, trans) * 0.5;
    }
    return t;
}

// The first step always opens a group, and a pending chain() beats both kinds of parallel. Both
// one-shot flags are cleared here, so they affect one step only.
Tween& Tween::add(Step step) {
    const bool join = !groups_.empty() && !next_chain_ && (parallel_all_ || next_parallel_);
    if (join) {
        groups_.back().push_back(std::move(step));
    } else {
        groups_.push_back({std::move(step)});
    }
    next_parallel_ = false;
    next_chain_ = false;
    return *this;
}

// If the control is freed while the tween is not bound to it, the setter does nothing but the step
// still takes its full duration.
Tween& Tween::position(Control& control, Vec2 to, double duration, Trans trans, Ease ease) {
    std::weak_ptr<Control> weak = control.weak();
    return property<Vec2>(
        [weak] {
            auto c = weak.lock();
            return c ? c->position() : Vec2{};
        },
        [weak](Vec2 v) {
            if (auto c = weak.lock()) c->set_position(v);
        },
        to, duration, trans, ease);
}

Tween& Tween::modulate(Control& control, Color to, double duration, Trans trans, Ease ease) {
    std::weak_ptr<Control> weak = control.weak();
    return property<Color>(
        [weak] {
            auto c = weak.lock();
            return c ? c->modulate() : Color::white();
        },
        [weak](Color v) {
            if (auto c = weak.lock()) c->set_modulate(v);
        },
        to, duration, trans, ease);
}

Tween& Tween::self_modulate_alpha(Control& control, float to, double duration, Trans trans, Ease ease) {
    std::weak_ptr<Control> weak = control.weak();
    return property<float>(
        [weak] {
            auto c = weak.lock();
            return c ? c->self_modulate().a : 1.0f;
        },
        [weak](float v) {
            // Rereads the colour on each update, so red, green and blue changed elsewhere during
            // the fade survive.
            if (auto c = weak.lock()) c->set_self_modulate(c->self_modulate().with_alpha(v));
        },
        to, duration, trans, ease);
}

Tween& Tween::interval(double seconds) {
    Step step;
    step.duration = seconds;
    return add(std::move(step));
}

// The duration stays zero, so the call fires as soon as its group starts, even beside longer
// steps.
Tween& Tween::callback(std::function<void()> call) {
    Step step;
    step.call = std::move(call);
    return add(std::move(step));
}

Tween& Tween::set_parallel(bool on) {
    parallel_all_ = on;
    return *this;
}

Tween& Tween::parallel() {
    next_parallel_ = true;
    return *this;
}

Tween& Tween::chain() {
    next_chain_ = true;
    return *this;
}

// Only sets a flag: values stay where they are and `finished` is not emitted.
void Tween::kill() {
    killed_ = true;
}

bool Tween::advance(double delta) {
    if (killed_ || done_) return false;
    if (bound_ && bound_control_.expired()) {
        killed_ = true;
        return false;
    }
    // Comes after the bound check, so a paused tween still ends when its control is freed.
    if (paused_) return true;
    total_elapsed_ += delta;
    double available = delta;
    while (current_ < groups_.size()) {
        group_elapsed_ += available;
        double longest = 0.0;
        bool all_done = true;
        // Steps may call back into code that adds steps or kills the tween: index, don't iterate.
        for (std::size_t i = 0; i < groups_[current_].size(); ++i) {
            Step& step = groups_[current_][i];
            longest = std::max(longest, step.duration);
            if (step.done) continue;
            if (!step.started) {
                step.started = true;
                // Start values are read when the group is reached, so they include what earlier
                // groups did.
                if (step.begin) step.begin();
            }
            const double fraction =
                step.duration <= 0.0 ? 1.0 : std::min(1.0, group_elapsed_ / step.duration);
            if (step.apply) step.apply(fraction >= 1.0 ? 1.0 : ease_value(fraction, step.trans, step.ease));
            if (fraction >= 1.0) {
                step.done = true;
                if (step.call) step.call();
                if (killed_) return false;
            } else {
                all_done = false;
            }
        }
        if (!all_done) return true;
        // Leftover time flows into the next group: a 0.4 s frame over a 0.3 s group starts the
        // next one with 0.1 s on its clock, so long frames add no drift.
        available = std::max(0.0, group_elapsed_ - longest);
        group_elapsed_ = 0.0;
        ++current_;
    }
    // Set before the signal, so handlers see a tween that no longer runs, and steps they add are
    // not played. An empty tween gets here on its first unpaused advance.
    done_ = true;
    finished.emit();
    return false;
}

std::shared_ptr<Tween> TweenRunner::create(Control* bound) {
    auto tween = std::make_shared<Tween>();
    if (bound) {
        tween->bound_ = true;
        tween->bound_control_ = bound->weak();
    }
    tweens_.push_back(tween);
    return tween;
}

// Walking a copy keeps the loop valid when a callback creates tweens or kills them all; killed
// ones left in the copy return at once.
void TweenRunner::advance(double delta) {
    // Tweens made during this walk start with the next frame.
    const std::vector<std::shared_ptr<Tween>> running = tweens_;
    for (const auto& tween : running) tween->advance(delta);
    tweens_.erase(
        std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->is_running(); }),
        tweens_.end());
}

void TweenRunner::kill_all() {
    // Flagged before the list is cleared, because callers or a walk in progress may still hold
    // these tweens.
    for (auto& tween : tweens_) tween->kill();
    tweens_.clear();
}

}  // namespace tolvane::ui
