/*
 * Turns events into JSON objects and hands them to the observer and then, as lines of text, to the
 * sink. The other two emit overloads build their fields and end in the JSON one, which counts,
 * stamps and delivers the event. The clock, sink, observer and count are shared by the whole
 * process.
 */
#include "core/trace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ostream>

namespace eng {
namespace {
double g_time = 0.0;
std::ostream* g_sink = nullptr;
bool g_sinkFailed = false;
std::string g_sinkError;
trace::Observer g_observer = nullptr;
void* g_observerUser = nullptr;
unsigned long long g_emitted = 0;
}  // namespace

double simTime() { return g_time; }
void setSimTime(double t) { g_time = t; }

namespace trace {
void setSink(std::ostream* out) {
  g_sink = out;
  // Without this reset, a failure of the previous sink would keep emit from writing to the new
  // one.
  g_sinkFailed = false;
  g_sinkError.clear();
}
bool sinkFailed() { return g_sinkFailed; }
const std::string& sinkError() { return g_sinkError; }
bool enabled() { return g_sink != nullptr || g_observer != nullptr; }
unsigned long long emitted() { return g_emitted; }
void setObserver(Observer obs, void* user) {
  g_observer = obs;
  g_observerUser = user;
}

void emit(const std::string& kind) { emit(kind, nlohmann::json::object()); }

void emit(const std::string& kind, std::initializer_list<Field> fields) {
  // Tested here as well, so no JSON is built while tracing is off.
  if (!enabled()) return;
  nlohmann::json f = nlohmann::json::object();
  for (const Field& field : fields) {
    nlohmann::json& v = f[std::string(field.key)];
    switch (field.value.kind) {
      case Value::Kind::Bool:
        v = field.value.b;
        break;
      case Value::Kind::Int:
        v = field.value.i;
        break;
      case Value::Kind::Uint:
        v = field.value.u;
        break;
      case Value::Kind::Double:
        v = field.value.d;
        break;
      case Value::Kind::String:
        v = std::string(field.value.s);
        break;
    }
  }
  emit(kind, f);
}

void emit(const std::string& kind, const nlohmann::json& fields) {
  if (!enabled()) return;
  // Events that a failed sink loses count too.
  ++g_emitted;
  nlohmann::json ev = nlohmann::json::object();
  // Round to milliseconds so the file reads the same on every machine.
  ev["t"] = std::round(g_time * 1000.0) / 1000.0;
  ev["kind"] = kind;
  // Copied last, so a field named "t" or "kind" replaces the standard one.
  for (auto it = fields.begin(); it != fields.end(); ++it) ev[it.key()] = it.value();
  if (g_observer) g_observer(ev, g_observerUser);
  if (g_sink && !g_sinkFailed) {
    // Cleared so that an older error is not reported as the reason for this write.
    errno = 0;
    (*g_sink) << ev.dump() << '\n';
    // Brings a buffered failure out now, in time for the check below.
    g_sink->flush();
    if (!*g_sink) {
      g_sinkFailed = true;
      g_sinkError = errno ? std::strerror(errno) : "write error";
    }
  }
}
}  // namespace trace
}  // namespace eng
