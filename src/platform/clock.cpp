#include <chrono>
#include <thread>

#include "platform/pc.h"

namespace penscope {

std::time_t SystemClock::now() { return std::time(nullptr); }

// Pauses poll a clock that ticks once a second: sleeping a little between polls keeps
// the wait from spinning a core.
void SystemClock::yield() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

}  // namespace penscope
