#pragma once
// Session trace: one JSON object per line, stamped with simulated time.
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

namespace eng {

// Simulated seconds since the engine booted (advanced by the director).
double simTime();
void setSimTime(double t);

namespace trace {
// Where trace lines go; nullptr (the default) turns tracing off.
void setSink(std::ostream* out);
bool enabled();
// Writes {"t": <simTime, 3 decimals>, "kind": kind, ...fields}.
void emit(const std::string& kind, const nlohmann::json& fields = nlohmann::json::object());
// Optional observer that sees every event (tests use it instead of parsing a file).
using Observer = void (*)(const nlohmann::json& event, void* user);
void setObserver(Observer obs, void* user);
}  // namespace trace

}  // namespace eng
