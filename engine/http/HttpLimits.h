#pragma once
// How HttpOptions' numbers bound a request, the same with libcurl and in the page
// (private to engine/http).
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

// The transfer's timeout in milliseconds: at least 1 (a timeout of 0 reads as
// "never" to libcurl; NaN too becomes 1), at most a day.
inline long HttpTimeoutMs(double seconds) {
    if (!(seconds >= 0.001)) return 1;
    return std::lround(std::min(seconds, 86400.0) * 1000);
}

// The largest body kept, in bytes; below 0 counts as 0.
inline size_t HttpBodyLimit(long maxBodyBytes) { return static_cast<size_t>(std::max(0L, maxBodyBytes)); }

}  // namespace engine
