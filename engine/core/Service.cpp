/*
 * Hands out process-wide slot numbers from 0 up, each call getting a different one even across
 * threads.
 */
#include "engine/core/Engine.h"

#include <atomic>

namespace engine {

size_t NewServiceSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

}  // namespace engine
