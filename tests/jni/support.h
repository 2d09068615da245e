#pragma once
// Shared by the JNI tests: a trace recorder and the table of every ads / analytics operation
// with the Java method it must reach.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/trace.h"

namespace jnitest {

// Collects the "java" trace lines while alive.
class JavaTrace {
 public:
  JavaTrace() { eng::trace::setObserver(&JavaTrace::observe, this); }
  ~JavaTrace() { eng::trace::setObserver(nullptr, nullptr); }
  JavaTrace(const JavaTrace&) = delete;
  JavaTrace& operator=(const JavaTrace&) = delete;

  const std::vector<nlohmann::json>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  static void observe(const nlohmann::json& ev, void* self) {
    if (ev.value("kind", "") == "java") static_cast<JavaTrace*>(self)->lines_.push_back(ev);
  }
  std::vector<nlohmann::json> lines_;
};

struct Operation {
  std::string name;
  std::function<void()> run;
  std::string cls;
  std::string method;
  std::string sig;
  nlohmann::json args;  // as the Java side must receive them
};

// showIconAd's rectangle is checked on this frame, where rounding and truncating differ.
inline constexpr float kIconFrameWidth = 1080.f;
inline constexpr float kIconFrameHeight = 1920.f;

// Every operation of both classes; frame size kIconFrame* assumed.
std::vector<Operation> allOperations();

// The line the Java test double records for a call: Class.method(args), strings quoted.
std::string doubleLine(const Operation& op);

// A trace line's fields other than the time stamp.
nlohmann::json withoutTime(nlohmann::json line);

}  // namespace jnitest
