#pragma once
// The sound card: an SDL audio device whose callback renders the mixer, and a feeder thread that
// keeps the music rings full. Without a usable device the game stays silent and nothing fails.

#include <atomic>
#include <memory>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/log.h"

namespace tolvane {

class AudioDevice {
  public:
    // Opens the default output at the mixer's rate in stereo float (SDL converts when the card
    // wants something else) and starts playing.
    AudioDevice(Mixer& mixer, Log& log);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool is_open() const { return device_ != 0; }

  private:
    Mixer& mixer_;
    std::uint32_t device_ = 0;
    std::atomic<bool> running_{false};
    std::thread feeder_;
};

}  // namespace tolvane
