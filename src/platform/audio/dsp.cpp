/*
 * Processes stereo sound for the mixer's buses, overwriting the samples it is given. Constructors
 * turn decibels and times into per-sample factors, so the loops need little more than arithmetic.
 * The limiter's gain and the distortion's filter carry over between calls, so blocks must arrive
 * in playing order.
 */
#include "platform/audio/dsp.h"

#include <algorithm>
#include <cmath>

namespace tolvane {

// With a release of 0.1 s at 48000 Hz, the distance to the wanted gain shrinks to about 37 % after
// 4800 frames. The 1e-4 floor avoids dividing by zero.
Limiter::Limiter(const LimiterSettings& settings, int rate)
    : pre_gain_(db_to_linear(settings.pre_gain_db)),
      ceiling_(db_to_linear(settings.ceiling_db)),
      release_coefficient_(std::exp(-1.0 / (std::max(1e-4, settings.release_seconds) * rate))) {}

void Limiter::process(float* frames, int count) {
    for (int i = 0; i < count; ++i) {
        const double left = frames[2 * i] * pre_gain_;
        const double right = frames[2 * i + 1] * pre_gain_;
        const double peak = std::max(std::fabs(left), std::fabs(right));
        // Both channels share one gain, which keeps the stereo balance. A peak of 2.0 under a
        // ceiling of 0.5 wants 0.25.
        const double wanted = peak > ceiling_ ? ceiling_ / peak : 1.0;
        // Down at once (nothing passes above the ceiling), back up smoothly.
        gain_ = wanted < gain_ ? wanted : wanted + (gain_ - wanted) * release_coefficient_;
        gain_ = std::min(gain_, wanted);
        frames[2 * i] = static_cast<float>(left * gain_);
        frames[2 * i + 1] = static_cast<float>(right * gain_);
    }
}

void Amplifier::process(float* frames, int count) {
    for (int i = 0; i < 2 * count; ++i) frames[i] *= gain_;
}

Distortion::Distortion(const DistortionSettings& settings, int rate)
    : pre_gain_(db_to_linear(settings.pre_gain_db)),
      post_gain_(db_to_linear(settings.post_gain_db)),
      shape_(1.0 + 8.0 * std::clamp(settings.drive, 0.0, 1.0)) {
    const double cutoff = std::clamp(settings.keep_hf_hz, 10.0, rate * 0.49);
    split_coefficient_ = 1.0 - std::exp(-2.0 * 3.14159265358979323846 * cutoff / rate);
}

void Distortion::process(float* frames, int count) {
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 2; ++c) {
            const double x = frames[2 * i + c] * pre_gain_;
            low_[c] += split_coefficient_ * (x - low_[c]);
            // The two bands add up to x exactly, so shaping only the low one leaves the high one
            // intact.
            const double high = x - low_[c];
            const double shaped = std::atan(shape_ * low_[c]) / shape_;
            frames[2 * i + c] = static_cast<float>((shaped + high) * post_gain_);
        }
    }
}

}  // namespace tolvane
