#pragma once
// Debug lines on stderr, Android-log style: "D/tag: message".
#include <string>

namespace eng::log {
void debug(const char* tag, const std::string& message);
}
