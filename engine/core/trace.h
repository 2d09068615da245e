#pragma once
// Session trace: one JSON object per line, stamped with simulated time.
//
// Only the JSON library's declarations are included here: most callers pass their fields as
// a brace list of plain values, which needs none of it. A caller that builds a JSON value
// itself (nested lists, objects) includes <nlohmann/json.hpp>.
#include <concepts>
#include <initializer_list>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace eng {

// Simulated seconds since the engine booted (advanced by the director).
double simTime();
void setSimTime(double t);

namespace trace {
// One plain field value; it refers to the caller's string, so it lives only for the call.
struct Value {
  enum class Kind { Bool, Int, Uint, Double, String } kind;
  bool b = false;
  long long i = 0;
  unsigned long long u = 0;
  double d = 0;
  std::string_view s;
  Value(bool v) : kind(Kind::Bool), b(v) {}
  template <std::signed_integral T>
  Value(T v) : kind(Kind::Int), i(v) {}
  template <std::unsigned_integral T>
  Value(T v) : kind(Kind::Uint), u(v) {}
  template <std::floating_point T>
  Value(T v) : kind(Kind::Double), d(v) {}
  Value(const char* v) : kind(Kind::String), s(v) {}
  Value(std::string_view v) : kind(Kind::String), s(v) {}
  Value(const std::string& v) : kind(Kind::String), s(v) {}
};
struct Field {
  std::string_view key;
  Value value;
};

// Where trace lines go; nullptr (the default) turns tracing off.
void setSink(std::ostream* out);
bool enabled();
// Whether a line could not be written to the sink since it was set (a full disk, /dev/full):
// the lines from there on are lost. Why, in the system's words ("" while nothing failed).
bool sinkFailed();
const std::string& sinkError();
// Writes {"t": <simTime, 3 decimals>, "kind": kind, ...fields}.
void emit(const std::string& kind);
void emit(const std::string& kind, std::initializer_list<Field> fields);
void emit(const std::string& kind, const nlohmann::json& fields);
// Lines emitted so far (while tracing is on).
unsigned long long emitted();
// Optional observer that sees every event (tests use it instead of parsing a file).
using Observer = void (*)(const nlohmann::json& event, void* user);
void setObserver(Observer obs, void* user);
}  // namespace trace

}  // namespace eng
