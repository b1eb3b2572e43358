/*
 * Plays the platform side of the message bridge inside the program. Requests arriving through call
 * are recorded and matched against the device file, and a matching answer goes into a time-sorted
 * outbox, where the injected texts were placed at construction. deliverDue moves the due front of
 * that outbox into the engine's native messages. RunFrame has to do this before the engine runs
 * the frame, or a due text would wait a frame longer.
 */
#include "native/SimulatedDevice.h"

#include "engine/core/Engine.h"
#include "engine/json/Json.h"

#include <algorithm>

namespace native {

namespace {
// Due times are sums of frame steps; allow for rounding.
constexpr double kTimeSlack = 1e-9;
}  // namespace

SimulatedDevice::SimulatedDevice(engine::Engine& engine, DeviceFile file) : engine_(engine), file_(std::move(file)) {
    // Reads file_ because the parameter has already been moved from. schedule sorts by due time,
    // so the file may list its injections in any order.
    for (const Injection& i : file_.inject) schedule(i.at, i.text);
}

std::optional<std::string> SimulatedDevice::call(const std::string& method,
                                                 const std::vector<engine::NativeValue>& args) {
    if (method == "SendOrvelMessageToPlatform") {
        if (args.size() == 2 && std::holds_alternative<int64_t>(args[0])) {
            if (auto* text = std::get_if<std::string>(&args[1])) {
                request(std::get<int64_t>(args[0]), *text);
                // An empty string means the request was accepted; nullopt would mean that the
                // method is not there.
                return std::string();
            }
            if (std::holds_alternative<std::nullptr_t>(args[1])) {
                request(std::get<int64_t>(args[0]), std::nullopt);
                return std::string();
            }
        }
        engine_.log().error("SendOrvelMessageToPlatform: expected (an integer, a text or null)");
        return std::nullopt;
    }
    if (method == "getInfo") {
        if (!args.empty()) {
            engine_.log().error("getInfo: expected no arguments");
            return std::nullopt;
        }
        engine_.trace({{"kind", "info"}, {"text", file_.infoText}});
        return file_.infoText;
    }
    return std::nullopt;
}

void SimulatedDevice::request(int64_t id, std::optional<std::string> json) {
    const double now = engine_.time().unscaledTime;
    engine_.trace({{"kind", "native-out"}, {"id", id}, {"json", json ? engine::Json(*json) : engine::Json()}});
    requests_.push_back({id, json, now});
    // nth counts from 0 for each message number: the first request 205 asks for answer 0, the
    // second for answer 1. The count grows even when no answer is found.
    const size_t nth = countByNumber_[id]++;
    const std::optional<Answer> answer = file_.answerFor(id, nth);
    if (!answer) return;
    std::string text = answer->text ? *answer->text : engine::Json{{"iMsgId", id}, {"iPararm1", answer->code}}.dump();
    schedule(now + answer->delay, std::move(text));
}

void SimulatedDevice::schedule(double due, std::string text) {
    Outgoing o{due, std::move(text)};
    // upper_bound keeps equal due times in the order they were made: with 1.0, 2.0 and 2.0
    // waiting, a new 2.0 goes last.
    auto at = std::upper_bound(outbox_.begin(), outbox_.end(), o,
                               [](const Outgoing& a, const Outgoing& b) { return a.due < b.due; });
    outbox_.insert(at, std::move(o));
}

void SimulatedDevice::deliverDue(double unscaledTime) {
    // The outbox is sorted, so the first entry that is not due ends the count. The slack matters
    // when 0.1 added ten times gives 0.9999999999999999: a text due at 1.0 still goes out.
    size_t n = 0;
    while (n < outbox_.size() && outbox_[n].due <= unscaledTime + kTimeSlack) ++n;
    for (size_t i = 0; i < n; ++i) engine_.native().post(kReceiverObject, kReceiverMethod, std::move(outbox_[i].text));
    outbox_.erase(outbox_.begin(), outbox_.begin() + static_cast<std::ptrdiff_t>(n));
}

void RunFrame(engine::Engine& engine, SimulatedDevice* device, double dt) {
    if (device) device->deliverDue(engine.time().unscaledTime + dt);
    engine.frame(dt);
}

}  // namespace native
