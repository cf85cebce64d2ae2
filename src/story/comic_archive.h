#pragma once
// The story archive screen, which replays the comic scenes the player has seen. Until it is
// built it has no chapter drawer, so its back request always goes home.

namespace tolvane {

class Main;

class ComicArchive {
  public:
    explicit ComicArchive(Main& host) : host_(host) {}
    // Closes the chapter drawer when open, else goes home.
    void back();

  private:
    Main& host_;
};

}  // namespace tolvane
