// Session scripts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/script.h"

// Parses the input and traps if a Wait is longer than 86400; the comparison is negated so that a
// NaN traps as well.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::platform::ScriptError error;
  auto script = eng::platform::parseScript(text, "fuzz.txt", &error);
  if (script)
    for (const auto& c : *script)
      if (c.kind == eng::platform::ScriptCommand::Kind::Wait && !(c.a <= 86400.f)) __builtin_trap();
  return 0;
}
