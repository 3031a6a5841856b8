#include "hosts/posix/local_time.h"

#include <time.h>

#include "host/host.h"

namespace host {

uint32_t LocalTimeOfDayCentis()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    if (!localtime_r(&seconds, &local)) return 0;
    const auto centis = static_cast<uint32_t>(local.tm_hour * 360000 + local.tm_min * 6000 + local.tm_sec * 100 +
                                              now.tv_nsec / 10'000'000);
    return centis % CentisPerDay;  // a leap second reads as the next day's first
}

}  // namespace host
