#pragma once
// The story catalogue: the comic scenes of every chapter from data/story_catalog.json. Until the
// comics are built it knows no chapter, so every chapter plays without a comic.

#include <string>
#include <string_view>

#include "platform/json.h"

namespace tolvane {

class ComicCatalog {
  public:
    // The chapter's story record (its opening and victory frames, the briefing's line); empty
    // when the catalogue has none.
    const Json& stage(std::string_view chapter_id) const;
    // A story text in the active language. Not built yet: the story's own translations; the
    // source text is shown as written.
    std::string text(std::string_view source) const { return std::string(source); }

  private:
    Json empty_ = Json::object();
};

}  // namespace tolvane
