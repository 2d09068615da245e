#pragma once
// Work done ahead (decoding pictures, parsing skeletons) yields to the thread that runs and
// draws the game: on a busy machine a frame is not slowed by what is only being prepared.
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace eng {

// SCHED_IDLE runs only on a core nothing else wants, and gives it up the moment the game's
// threads wake. A nice value alone does not: the scheduler lets a lower-ranked thread finish
// its slice first (3 to 6 ms), which is most of a 120 Hz frame. Where SCHED_IDLE is refused,
// the lowest nice value. Both are Linux's: emscripten declares neither scheduler call nor
// thread ids, and the web build's threads keep their priority.
inline void lowerThisThreadsPriority() {
#ifdef __linux__
  const sched_param none{};
  if (sched_setscheduler(0, SCHED_IDLE, &none) == 0) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

}  // namespace eng
