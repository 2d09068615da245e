#pragma once
// A page's files live in memory and are gone with it: the browser build copies the store's
// file into the page's own storage (IndexedDB, through web/page.js) after every flush, and
// back before the game starts. Elsewhere these do nothing.
#include <string>

namespace eng::browser {

// Hands a copy of the file's bytes as they are now to the page's storage. Copies land in the
// order they were handed over, so the last one kept is the last flush's; a file that is gone
// is forgotten there too.
void keepFile(const std::string& path);

}  // namespace eng::browser
