#pragma once
// A packaged video clip played in a frame of the UI, stretched to the frame and looping, letting
// the pointer through. The decoding is a backend's; the game links no video decoder, so its own
// backend opens nothing and callers keep whatever they show beneath the view.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/control.h"

namespace tolvane {

class ContentFiles;

class VideoBackend {
  public:
    virtual ~VideoBackend() = default;
    // Opens the clip at a path below content/; false when it cannot be played.
    virtual bool open(const ContentFiles& files, std::string_view path) = 0;
    virtual void play(bool looping) = 0;
    virtual bool is_playing() const = 0;
};

// The backend of a build without a video decoder: no clip opens.
class NoVideoBackend final : public VideoBackend {
  public:
    bool open(const ContentFiles&, std::string_view) override { return false; }
    void play(bool) override {}
    bool is_playing() const override { return false; }
};

class VideoView final : public ui::Control {
  public:
    using BackendFactory = std::function<std::unique_ptr<VideoBackend>()>;
    // The backend every new view gets; NoVideoBackend unless a caller (a test) sets another.
    static void set_backend_factory(BackendFactory factory);

    VideoView();

    bool looping = true;
    // Opens the packaged clip: false (and nothing plays) when it is missing or cannot be decoded.
    bool open(const ContentFiles& files, std::string_view path);
    void play();
    bool is_playing() const;
    const std::string& path() const { return path_; }

  private:
    std::unique_ptr<VideoBackend> backend_;
    std::string path_;
    bool opened_ = false;
};

}  // namespace tolvane
