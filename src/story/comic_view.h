#pragma once
// The comic player: it plays a comic's frames page by page over the flight, takes the input the
// main object hands it while it plays, and says when the last page is done. Not built yet: the
// pages themselves; a comic completes at the end of the frame it started in, so whoever waits
// for it goes on at once.

#include <string>

#include "platform/input.h"
#include "platform/json.h"
#include "platform/signal.h"
#include "platform/ui/control.h"
#include "story/comic_catalog.h"

namespace tolvane {

class ComicView final : public ui::Control {
  public:
    ComicView();

    // Plays the frames with the chapter label in a context (opening, boss, victory, return).
    void play(const StoryFrames& frames, const ComicCatalog& catalog, std::string label, std::string context,
              bool reduced);
    // Input handed over by the main object while the comic plays.
    void receive(const InputEvent& event);

    const StoryFrames& frames() const { return frames_; }
    const std::string& label() const { return label_; }
    const std::string& context() const { return context_; }
    bool reduced() const { return reduced_; }

    // After the last page.
    Signal<> completed;

  private:
    StoryFrames frames_;
    std::string label_;
    std::string context_;
    bool reduced_ = false;
};

}  // namespace tolvane
