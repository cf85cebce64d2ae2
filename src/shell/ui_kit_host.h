#pragma once
// What the services ask of the main object, the root of the shell that shows the pages. The main
// object implements this; services hold it without owning it. So far the services read the page
// now shown; the one flight object and the UI-kit builders join here as the flight and the
// shell's controls come.

#include <string>

namespace tolvane {

class UiKitHost {
  public:
    virtual ~UiKitHost() = default;

    // The name of the page now shown ("home", "flight", "results", "upgrade", "pause", ...),
    // changed on every page change.
    virtual std::string page() const = 0;
};

}  // namespace tolvane
