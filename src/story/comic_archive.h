#pragma once
// The story archive screen, which replays the comic scenes the player has seen. Until its chapter
// drawer and timeline are built it shows its header, and its back request always goes home.

namespace tolvane {

class ComicCatalog;
class Main;
namespace ui {
class Control;
}

class ComicArchive {
  public:
    explicit ComicArchive(Main& host) : host_(host) {}
    // Builds the archive view `StoryArchive` filling the page, with its header.
    void build(ui::Control& page, const ComicCatalog& catalog);
    // Closes the chapter drawer when open, else goes home.
    void back();

  private:
    Main& host_;
};

}  // namespace tolvane
