#include "store/browser_save.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

namespace {
// The page script (web/page.js) answers; under node there is none, and the files are the
// host's own.
EM_JS(void, page_keep_file, (const char* path), {
  if (Module["webKeepFile"]) Module["webKeepFile"](UTF8ToString(path));
});
}  // namespace
#endif

namespace eng::browser {

void keepFile([[maybe_unused]] const std::string& path) {
#ifdef __EMSCRIPTEN__
  page_keep_file(path.c_str());
#endif
}

}  // namespace eng::browser
