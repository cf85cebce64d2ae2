#pragma once
// The bus effects, each working in place on interleaved stereo frames. They hold their running
// state and never allocate, so the audio callback may run them.

#include "platform/audio/audio_engine.h"

namespace tolvane {

class Limiter {
  public:
    Limiter(const LimiterSettings& settings, int rate);
    void process(float* frames, int count);
    double gain() const { return gain_; }

  private:
    double pre_gain_;
    double ceiling_;
    double release_coefficient_;
    double gain_ = 1.0;
};

class Amplifier {
  public:
    explicit Amplifier(const AmplifierSettings& settings) : gain_(static_cast<float>(settings.gain)) {}
    void process(float* frames, int count);

  private:
    float gain_;
};

// The shaper is atan(k x) / k with k = 1 + 8 drive: quiet material passes at unity gain and
// loud material is squeezed toward pi / (2 k), so heavy drive thickens a blast without raising
// its tail.
class Distortion {
  public:
    Distortion(const DistortionSettings& settings, int rate);
    void process(float* frames, int count);

  private:
    double pre_gain_;
    double post_gain_;
    double shape_;
    double split_coefficient_;  // one-pole low-pass at keep_hf_hz
    double low_[2] = {0.0, 0.0};
};

}  // namespace tolvane
