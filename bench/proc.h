// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The clocks and the /proc reading that the drivers (inside a program) and the runner (outside
// it) both take, so that their figures are read the same way.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {

// In nanoseconds: the monotonic clock, or the processor time of the process or the thread.
inline std::int64_t NowNs(clockid_t clock = CLOCK_MONOTONIC) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A field of /proc/PROCESS/status in KiB (VmRSS, VmHWM, RssAnon, ...); PROCESS is a pid or "self".
inline double StatusKb(const std::string& process, const std::string& field) {
    std::ifstream status("/proc/" + process + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1);
    return NAN;
}

} // namespace bench
