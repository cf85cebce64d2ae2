#pragma once
// What the services ask of the main object, the root of the shell that shows the pages: the page
// now shown and the one flight object. The main object implements this; services hold it without
// owning it and check that it still lives before each use. The flight is only named here: the
// services never read it, the layers above them do.

#include <memory>
#include <string>

namespace tolvane {

class Flight;

class UiKitHost {
  public:
    virtual ~UiKitHost() = default;

    // The name of the page now shown ("home", "flight", "results", "upgrade", "pause", ...),
    // changed on every page change.
    virtual std::string page() const = 0;

    // The one flight object, made before the main object binds the services and kept for the
    // app's life (null only where no flight was made).
    virtual std::shared_ptr<Flight> flight() const = 0;
};

}  // namespace tolvane
