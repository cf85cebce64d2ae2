// The packaged game's services for a gallery tool, with the effect atlases attached for as long
// as it lives, so the painters draw the packaged art.

#pragma once

#include "effects/visual_assets.h"
#include "services/flight_data.h"
#include "services/headless_game.h"
#include "services/services.h"

namespace tolvane {

class GalleryGame {
  public:
    GalleryGame() : game_(packaged()) {
        if (!game_.ready()) return;
        Services& services = game_.services();
        atlases_ = {&services.platform.content, &services.platform.log, services.diagnostics.get(),
                    &services.platform.host};
        VisualAssets::attach(atlases_);
        attached_ = true;
    }
    ~GalleryGame() {
        if (attached_) VisualAssets::detach(atlases_);
    }
    GalleryGame(const GalleryGame&) = delete;
    GalleryGame& operator=(const GalleryGame&) = delete;

    // False when the packaged content could not be read; nothing else may be used then.
    bool ready() const { return attached_; }
    FlightData& data() { return *game_.services().flight_data; }

  private:
    static HeadlessGame::Options packaged() {
        HeadlessGame::Options setup;
        setup.content = TOLVANE_CONTENT_DIR;
        return setup;
    }

    HeadlessGame game_;
    VisualAssets::Sources atlases_{};
    bool attached_ = false;
};

}  // namespace tolvane
