#pragma once
// Work done ahead (decoding pictures, parsing skeletons) yields to the thread that runs and
// draws the game: on a busy machine a frame is not slowed by what is only being prepared.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace eng {

// Linux keeps a nice value per thread; 10 ranks below the game's own threads.
inline void lowerThisThreadsPriority() {
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
}

}  // namespace eng
