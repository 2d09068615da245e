#pragma once
// Decoding ahead: each screen that comes in has the pictures of the screens that may follow
// it decoded, and their skeletons parsed, on background threads, from what the manifest lists for
// them, so that building them waits for nothing. Scene changes and their timing stay exactly as
// they are.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Preload {

// The manifest groups a screen class draws from; empty for a class it does not know.
std::vector<std::string> groupsOf(const std::string& screenClass);
// The screen classes that may come right after `screenClass` (the loading screen's next one
// follows LEVELNO).
std::vector<std::string> nextAfter(const std::string& screenClass);
// Parses ahead the skeletons of these screens and decodes their pictures, as many as the
// cache's budget holds besides the pictures of the screen running.
void screens(const std::vector<std::string>& screenClasses, const std::string& running = "");
// The screen the player has just chosen, built now or after a press: its pictures are decoded
// before anything else queued, whatever the budget (it keeps them once it runs anyway), and
// the threads take them beside the build instead of the build decoding each in turn.
void chosen(const std::string& screenClass);
// Keeps the pictures this screen draws out of the texture budget's reach while it runs.
void keepRunning(const std::string& screenClass);
// Which of its groups' pictures a screen draws as things stand (its view, the designs
// chosen), for a screen whose groups hold far more than one showing of it draws. Asked each time
// its pictures are preloaded, kept or chosen; without one, all of them.
using PictureFilter = std::function<bool(const std::string& picture)>;
void setPictureFilter(const std::string& screenClass, PictureFilter drawn);
// The pictures `screenClass` draws now, within `maxBytes` (see eng::PictureGroups::pictures).
std::vector<std::string> picturesOf(const std::string& screenClass, std::size_t maxBytes);
// Reads the manifest from the asset folder; every scene that comes in keeps its own pictures
// and preloads those of the screens that may follow.
void install();

}  // namespace Preload
