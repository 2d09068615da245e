#pragma once
// Collects what a button reports, for the widget tests.
#include <algorithm>
#include <vector>

#include "ui/button.h"

struct Recorder {
  struct Call {
    eng::Node* sender;
    eng::ui::TouchEventType type;
  };
  std::vector<Call> calls;

  void attach(eng::ui::Button& b) {
    b.addTouchEventListener([this](eng::Node* sender, eng::ui::TouchEventType t) {
      calls.push_back({sender, t});
    });
  }
  // The reported types with runs of Moved folded into one, e.g. Began, Moved, Canceled.
  std::vector<eng::ui::TouchEventType> story() const {
    std::vector<eng::ui::TouchEventType> out;
    for (const auto& c : calls)
      if (out.empty() || c.type != eng::ui::TouchEventType::Moved || out.back() != c.type)
        out.push_back(c.type);
    return out;
  }
  long count(eng::ui::TouchEventType t) const {
    return std::count_if(calls.begin(), calls.end(), [t](const Call& c) { return c.type == t; });
  }
};
