// Keeps a game folder that has no module yet a valid library.
