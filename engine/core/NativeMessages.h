#pragma once
// Texts sent from the native side to a named object's named method. post() may be
// called from any thread; the engine delivers on the main thread at the start of the
// next frame, in arrival order.
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct NativeMessage {
    std::string object;
    std::string method;
    std::string text;
};

class NativeMessages {
public:
    void post(std::string object, std::string method, std::string text) {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(object), std::move(method), std::move(text)});
    }
    std::vector<NativeMessage> take() {
        std::lock_guard lock(mutex_);
        std::vector<NativeMessage> out;
        out.swap(queue_);
        return out;
    }

private:
    std::mutex mutex_;
    std::vector<NativeMessage> queue_;
};

}  // namespace engine
