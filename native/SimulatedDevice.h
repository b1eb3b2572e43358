#pragma once
// The simulated device: stands where the app's native activity stands and speaks the
// bridge's wire format, as its device file says.
//
// Activity methods:
//   "SendOrvelMessageToPlatform" (int message number, text or null): a request. It is
//       traced ("native-out" {id, json}) and, as the device file's rules say,
//       answered later with a text for "Rovanode4Platform".OnMessageFromPlatform2Orvel.
//   "getInfo" (): returns the platform information; traced ("info" {text}).
// Any other method, or other arguments, is not there (nullopt), as on a device.
//
// Timing. Answers and injected texts are posted to the engine's native messages by
// deliverDue(t), which the runner calls before each frame with that frame's unscaled
// time; the engine hands them to the receiver in that frame. So an answer with delay
// d to a request made in the frame at time t arrives in the first later frame whose
// time is at least t + d (delay 0: the next frame).
#include "engine/core/NativeActivity.h"
#include "native/DeviceFile.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace native {

inline constexpr const char* kReceiverObject = "Rovanode4Platform";
inline constexpr const char* kReceiverMethod = "OnMessageFromPlatform2Orvel";

class SimulatedDevice : public engine::NativeActivity {
public:
    struct Request {
        int64_t id = 0;
        std::optional<std::string> json;
        double time = 0;  // unscaled seconds since start
    };

    // `engine` must outlive the device (the engine's platform usually owns it).
    SimulatedDevice(engine::Engine& engine, DeviceFile file);

    std::optional<std::string> call(const std::string& method, const std::vector<engine::NativeValue>& args) override;

    // Posts every answer and injected text due at or before `unscaledTime`, in the
    // order they fall due (those due together in the order they were made).
    void deliverDue(double unscaledTime);

    const DeviceFile& file() const { return file_; }
    // Every request received, in order.
    const std::vector<Request>& requests() const { return requests_; }
    // Answers and injections not yet posted.
    size_t pending() const { return outbox_.size(); }

private:
    struct Outgoing {
        double due;
        std::string text;
    };
    void request(int64_t id, std::optional<std::string> json);
    void schedule(double due, std::string text);

    engine::Engine& engine_;
    DeviceFile file_;
    std::vector<Request> requests_;
    std::map<int64_t, size_t> countByNumber_;
    std::vector<Outgoing> outbox_;  // by due time; those due together in order made
};

// Runs one frame of `dt` unscaled seconds; the device (when there is one) first
// posts what falls due by the frame's time.
void RunFrame(engine::Engine& engine, SimulatedDevice* device, double dt);

}  // namespace native
