/*
 * Connects a mixer to the system's sound output through SDL. SDL's audio thread pulls frames
 * through the callback while a second thread decodes music ahead of it, so decoding stays out of
 * the callback. The mixer is held by reference and must outlive this object.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <chrono>
#include <string>

namespace tolvane {

namespace {

// One stereo float frame takes 8 bytes, so a 4096-byte request asks for 512 frames.
void render_callback(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    mixer->render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

AudioDevice::AudioDevice(Mixer& mixer, Log& log) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.warning(std::string("Audio unavailable: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.mix_rate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = render_callback;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        log.warning(std::string("Audio unavailable: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    mixer_.pump_streams();
    running_ = true;
    feeder_ = std::thread([this] {
        while (running_.load(std::memory_order_relaxed)) {
            mixer_.pump_streams();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // SDL opens devices paused, so the callback starts only here, once the feeder is running.
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    // A failed open started no thread and has already released the subsystem.
    if (device_ == 0) return;
    running_ = false;
    if (feeder_.joinable()) feeder_.join();
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace tolvane
