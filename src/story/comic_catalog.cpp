#include "story/comic_catalog.h"

namespace tolvane {

const Json& ComicCatalog::stage(std::string_view) const {
    // Not built yet: the catalogue holds no stages.
    return empty_;
}

}  // namespace tolvane
