#pragma once
// Timed, eased animation of values. A tween is a list of steps run one after another; steps can
// be grouped to run at the same time. Each step animates one value from a start to an end over
// a duration with an easing, waits, or calls back. At its duration a step sets exactly its end
// value. A tween bound to a control stops when the control is freed.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/math2d.h"
#include "platform/signal.h"

namespace tolvane::ui {

class Control;

enum class Trans { linear, sine, quad, cubic };
enum class Ease { in, out, in_out };

// The eased fraction for a linear fraction t in 0..1 (0 and 1 map to themselves exactly).
double ease_value(double t, Trans trans, Ease ease);

inline float lerp_value(float a, float b, double t) {
    return a + (b - a) * static_cast<float>(t);
}
inline double lerp_value(double a, double b, double t) {
    return a + (b - a) * t;
}
inline Vec2 lerp_value(Vec2 a, Vec2 b, double t) {
    return {lerp_value(a.x, b.x, t), lerp_value(a.y, b.y, t)};
}
inline Color lerp_value(Color a, Color b, double t) {
    return {lerp_value(a.r, b.r, t), lerp_value(a.g, b.g, t), lerp_value(a.b, b.b, t),
            lerp_value(a.a, b.a, t)};
}

class Tween {
  public:
    Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Animates from the value `get` gives when the step starts to `to`.
    template <typename T>
    Tween& property(std::function<T()> get, std::function<void(T)> set, T to, double duration,
                    Trans trans = Trans::linear, Ease ease = Ease::in_out) {
        auto from = std::make_shared<T>();
        Step step;
        step.duration = duration;
        step.trans = trans;
        step.ease = ease;
        step.begin = [from, get] { *from = get(); };
        step.apply = [from, set, to](double t) { set(t >= 1.0 ? to : lerp_value(*from, to, t)); };
        return add(std::move(step));
    }
    // Animates from `from` to `to`.
    template <typename T>
    Tween& property_from(std::function<void(T)> set, T from, T to, double duration,
                         Trans trans = Trans::linear, Ease ease = Ease::in_out) {
        Step step;
        step.duration = duration;
        step.trans = trans;
        step.ease = ease;
        step.apply = [set, from, to](double t) { set(t >= 1.0 ? to : lerp_value(from, to, t)); };
        return add(std::move(step));
    }
    // Shorthands for the properties screens animate most.
    Tween& position(Control& control, Vec2 to, double duration, Trans trans = Trans::linear,
                    Ease ease = Ease::in_out);
    Tween& modulate(Control& control, Color to, double duration, Trans trans = Trans::linear,
                    Ease ease = Ease::in_out);
    Tween& self_modulate_alpha(Control& control, float to, double duration, Trans trans = Trans::linear,
                               Ease ease = Ease::in_out);

    Tween& interval(double seconds);
    Tween& callback(std::function<void()> call);

    // While on, every following step runs at the same time as the one before it.
    Tween& set_parallel(bool on = true);
    // The next step runs at the same time as the one before it.
    Tween& parallel();
    // The next step waits for everything before it (undoes `set_parallel` for one step).
    Tween& chain();

    void kill();
    // A paused tween keeps its place and takes up again where it stood when resumed.
    void set_paused(bool paused) { paused_ = paused; }
    bool is_paused() const { return paused_; }
    bool is_running() const { return !killed_ && !done_; }
    bool is_valid() const { return !killed_; }
    double elapsed() const { return total_elapsed_; }

    // Runs the tween for `delta` seconds; false once it has finished or was killed.
    bool advance(double delta);

    Signal<> finished;

  private:
    friend class TweenRunner;
    struct Step {
        double duration = 0.0;
        Trans trans = Trans::linear;
        Ease ease = Ease::in_out;
        std::function<void()> begin;
        std::function<void(double)> apply;
        std::function<void()> call;
        bool started = false;
        bool done = false;
    };
    Tween& add(Step step);

    std::vector<std::vector<Step>> groups_;
    std::size_t current_ = 0;
    double group_elapsed_ = 0.0;
    double total_elapsed_ = 0.0;
    bool parallel_all_ = false;
    bool next_parallel_ = false;
    bool next_chain_ = false;
    bool killed_ = false;
    bool done_ = false;
    bool paused_ = false;
    bool bound_ = false;
    std::weak_ptr<Control> bound_control_;
};

// Runs every live tween once per frame.
class TweenRunner {
  public:
    std::shared_ptr<Tween> create(Control* bound = nullptr);
    void advance(double delta);
    void kill_all();
    std::size_t size() const { return tweens_.size(); }

  private:
    std::vector<std::shared_ptr<Tween>> tweens_;
};

}  // namespace tolvane::ui
