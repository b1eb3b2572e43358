/*
 * Runs a simulated phone under the engine in frames of fixed length and checks in which frame each
 * of its answers reaches the game. DeviceRig parses a device text, installs the device as the
 * platform's activity and listens to the trace; requests go out through the activity, and answers
 * come back as trace events while frames run. A request must therefore be made before the frames
 * that are to deliver its answer. Other tests parse bad and shipped device files without running
 * frames, and the last one runs the whole game runner with no device at all.
 */
#include "engine/core/Engine.h"
#include "game/GameRunner.h"
#include "native/DeviceFile.h"
#include "native/SimulatedDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::Json;
using native::SimulatedDevice;

constexpr double kDt = 0.1;  // ten frames a second keeps the due frames easy to read

// One text handed to the game and the frame count at that moment. Equality is by member, so a test
// can compare a whole run with one list, including its order and any extra deliveries.
struct Delivered {
    uint64_t frame;
    std::string text;
    bool operator==(const Delivered&) const = default;
};

// Lets the test library print a readable entry when two lists differ. It has to stay in the
// namespace of Delivered to be found.
std::ostream& operator<<(std::ostream& os, const Delivered& d) { return os << "{frame " << d.frame << ", " << d.text << "}"; }

// An engine with a device made from `deviceJson`, recording what reaches the native
// message phase and every trace event.
struct DeviceRig {
    std::vector<Delivered> delivered;  // before the engine: its teardown still traces
    std::vector<Json> events;
    engine::Engine engine;
    // The engine's platform holds the same device as a plain activity. This pointer keeps its full
    // type, which the tests need for requests() and pending().
    std::shared_ptr<SimulatedDevice> device;

    // A constructor cannot stop the test, so after a parse error it returns with a null device.
    // Tests that use the rig check the device before they go on.
    explicit DeviceRig(const std::string& deviceJson) {
        // Some tests provoke errors on purpose; they are still counted in the log but do not
        // clutter the output.
        engine.log().setStderr(false);
        engine.createScene("rig");
        std::string error;
        auto file = native::ParseDeviceText(deviceJson, "device.json", error);
        EXPECT_TRUE(file) << error;
        if (!file) return;
        device = std::make_shared<SimulatedDevice>(engine, std::move(*file));
        engine.platform().activity = device;
        engine.traceSink = [this](const Json& e) {
            events.push_back(e);
            // Every event is kept, but only "native-in" events count as deliveries. The frame
            // count is read during the event, so it is the frame in which the game got the text.
            if (e["kind"] == "native-in") delivered.push_back({engine.frameCount(), e["text"]});
        };
    }
    void frames(int n) {
        // A count of zero runs nothing, which lets several requests be made after the same frame.
        for (int i = 0; i < n; ++i) native::RunFrame(engine, device.get(), kDt);
    }
    // Goes through the activity as a call by name with an argument list, so the checks on name and
    // arguments are exercised too. Without a second argument, an explicit null is passed, since
    // leaving it out makes the call invalid.
    void request(int64_t id, engine::NativeValue json = nullptr) {
        engine.platform().activity->call("SendOrvelMessageToPlatform", {id, json});
    }
};

// The text of an ordinary answer: for message 205 and code 1 it is {"iMsgId":205,"iPararm1":1}.
// Deliveries are compared as text, so the member names and the compact form matter.
std::string Result(int64_t id, int64_t code) { return Json{{"iMsgId", id}, {"iPararm1", code}}.dump(); }

struct AnswerCase {
    const char* name;
    const char* device;
    std::vector<std::pair<int, int64_t>> requests;  // (frame it is made after, message number)
    std::vector<Delivered> expected;
};

// Frames last 0.1 s, so a delay of 0.2 asked for after frame 1 is delivered in frame 3, and
// without a delay the answer still waits for the next frame. In the list case, the first request
// gets code 0 in frame 1 and the second meets the null entry. The third, made after frame 1, waits
// 0.5 s until frame 6, and the fourth repeats the last entry and arrives in frame 7.
TEST(SimulatedDevice, AnswersByTheDeviceFileRules) {
    const AnswerCase cases[] = {
        {"the default answers after its delay, in the first frame at or past it",
         R"({"info": {}, "answers": {"default": {"code": 1, "delay": 0.2}}})",
         {{0, 205}, {1, 101}},
         {{2, Result(205, 1)}, {3, Result(101, 1)}}},
        {"without a default, success in the next frame",
         R"({"info": {}})",
         {{0, 101}, {3, 102}},
         {{1, Result(101, 1)}, {4, Result(102, 1)}}},
        {"only requests that expect an answer are answered",
         R"({"info": {}})",
         {{0, 103}, {0, 104}, {0, 106}, {0, 107}, {0, 112}, {0, 209}, {0, 307}, {0, 308}, {0, 408}, {0, 507},
          {0, 508}, {0, 99}, {0, 600}, {0, -205}},
         {{1, Result(307, 1)}, {1, Result(308, 1)}, {1, Result(507, 1)}}},
        {"a list is used in turn, its last entry repeating; null entries skip a request",
         R"({"info": {}, "answers": {"205": [{"code": 0}, null, {"code": 1, "delay": 0.5}]}})",
         {{0, 205}, {0, 205}, {1, 205}, {2, 205}},
         {{1, Result(205, 0)}, {6, Result(205, 1)}, {7, Result(205, 1)}}},
        {"null never answers; an entry by number overrides the default",
         R"({"info": {}, "answers": {"default": null, "102": {"code": 3}}})",
         {{0, 101}, {0, 102}, {0, 105}},
         {{1, Result(102, 3)}}},
        {"an entry by number answers a request that expects none",
         R"({"info": {}, "answers": {"112": {}}})",
         {{0, 112}},
         {{1, Result(112, 1)}}},
        {"a raw answer is delivered as it stands",
         R"({"info": {}, "answers": {"205": {"text": "{not json", "delay": 0.1}}})",
         {{0, 205}},
         {{1, "{not json"}}},
        {"answers go out in the order they fall due",
         R"({"info": {}, "answers": {"default": {"delay": 0.3}, "205": {"delay": 0.1}}})",
         {{0, 201}, {0, 205}, {0, 202}},
         {{1, Result(205, 1)}, {3, Result(201, 1)}, {3, Result(202, 1)}}},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig(c.device);
        ASSERT_TRUE(rig.device);
        int frame = 0;
        for (auto [after, id] : c.requests) {
            // Runs just the frames missing up to the request's own frame. The rows must list their
            // requests in rising order, because the rig cannot go back.
            rig.frames(after - frame);
            frame = after;
            rig.request(id);
        }
        // The longest delay in the table is 0.5 s, or five frames, so ten more frames bring in
        // everything due and would also reveal an answer that should not have come.
        rig.frames(10);
        EXPECT_EQ(rig.delivered, c.expected);
        // Requests without an answer are recorded like the others.
        EXPECT_EQ(rig.device->requests().size(), c.requests.size());
        // A request that is never answered must leave nothing waiting in the queue.
        EXPECT_EQ(rig.device->pending(), 0u);
    }
}

TEST(SimulatedDevice, TracesRequestsAndInfoAndRefusesOtherCalls) {
    DeviceRig rig(R"({"info": {"mServertype": "dev_server", "mChannel": 3, "mCompany": "工作室", "mQQ": "1"}})");
    ASSERT_TRUE(rig.device);
    engine::NativeActivity& activity = *rig.engine.platform().activity;

    rig.request(307);
    // The payload is a text that happens to hold JSON. It must be traced as that same string and
    // not parsed into an object.
    rig.request(112, std::string(R"({"a":1})"));
    // The members come back in alphabetical order and not in the order of the device file, without
    // spaces and with the Chinese text unescaped.
    EXPECT_EQ(activity.call("getInfo", {}),
              std::optional<std::string>(R"({"mChannel":3,"mCompany":"工作室","mQQ":"1","mServertype":"dev_server"})"));
    // What a device does not have: nothing happens, nothing is recorded.
    EXPECT_EQ(activity.call("showToast", {std::string("x")}), std::nullopt);
    // The message number has to be an integer and the second argument has to be present, even if
    // it is null. This call breaks the first rule and the next one breaks the second.
    EXPECT_EQ(activity.call("SendOrvelMessageToPlatform", {std::string("205"), nullptr}), std::nullopt);
    EXPECT_EQ(activity.call("SendOrvelMessageToPlatform", {int64_t{205}}), std::nullopt);

    // Two requests and one getInfo make three events, so the refused calls left no trace.
    ASSERT_EQ(rig.events.size(), 3u);
    EXPECT_EQ(rig.events[0], (Json{{"kind", "native-out"}, {"id", 307}, {"json", nullptr}}));
    EXPECT_EQ(rig.events[1], (Json{{"kind", "native-out"}, {"id", 112}, {"json", R"({"a":1})"}}));
    EXPECT_EQ(rig.events[2]["kind"], "info");
    EXPECT_EQ(rig.events[2]["text"], *activity.call("getInfo", {}));
    EXPECT_EQ(rig.device->requests().size(), 2u);
    // Three calls came back with nothing, yet exactly two errors are logged.
    EXPECT_EQ(rig.engine.log().count(engine::LogLevel::Error), 2u);
}

// With "info_text" the device returns the text without looking into it, even if it is no JSON
// object.
TEST(SimulatedDevice, RawInfoTextIsReturnedAsItStandsAndCannotBeChanged) {
    for (const char* raw : {"", "{broken", "[1,2]"}) {
        std::string error;
        auto file = native::ParseDeviceText(Json{{"info_text", raw}}.dump(), "raw.json", error);
        ASSERT_TRUE(file) << error;
        // Raw text has no parsed members to set, so the change is refused and reported by the
        // return value.
        EXPECT_FALSE(file->setInfoMember("mChannel", 1));
        engine::Engine engine;
        SimulatedDevice device(engine, *file);
        EXPECT_EQ(device.call("getInfo", {}), std::optional<std::string>(raw));
    }
}

// A text is delivered in the first frame at or after its time: 0 gives frame 1, the answer due at
// 0.15 gives frame 2 and 0.25 gives frame 3. The list need not be sorted by time, and texts with
// the same time keep their order in the file. The space inside the last text survives, which shows
// that it is not parsed and written anew.
TEST(SimulatedDevice, InjectsRawTextsAtTheirTimes) {
    DeviceRig rig(R"({"info": {}, "answers": {"default": {"delay": 0.15}},
                      "inject": [{"at": 0.25, "text": "{not json"}, {"at": 0, "text": ""},
                                 {"at": 0.25, "text": "{\"iMsgId\": 99}"}]})");
    ASSERT_TRUE(rig.device);
    rig.request(101);
    rig.frames(5);
    const std::vector<Delivered> expected{
        {1, ""}, {2, Result(101, 1)}, {3, "{not json"}, {3, R"({"iMsgId": 99})"}};
    EXPECT_EQ(rig.delivered, expected);
}

// Each message gives the file, the path to the member and what was expected there. A misspelt
// member such as "anwsers" is an error and not ignored, since the device would otherwise quietly
// fall back to default answers. For the text that breaks off after 12 characters, the place named
// is column 13, just past its end.
TEST(DeviceFile, MalformedFilesNameThePlaceAndWhatWasExpected) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "d.json: the top level: expected a JSON object with \"info\" or \"info_text\""},
        {R"({"answers": {}})", "d.json: the top level: expected a member \"info\" (an object) or \"info_text\" (a text)"},
        {R"({"info": {}, "info_text": ""})", "d.json: info_text: expected either \"info\" or \"info_text\", not both"},
        {R"({"info": {}, "anwsers": {}})",
         "d.json: the top level: expected no member \"anwsers\" (members here: \"info\", \"info_text\", \"answers\", "
         "\"inject\")"},
        {R"({"info": {}, "answers": {"20x": {}}})",
         "d.json: answers.20x: expected \"default\" or a message number such as \"205\""},
        {R"({"info": {}, "answers": {"205": [{"code": 1}, {"delay": -1}]}})",
         "d.json: answers.205[1].delay: expected a number of seconds, 0 or more"},
        {R"({"info": {}, "answers": {"205": {"code": "1"}}})", "d.json: answers.205.code: expected an integer result code"},
        {R"({"info": {}, "answers": {"205": []}})",
         "d.json: answers.205: expected a non-empty list of answers (null: never answer)"},
        {R"({"info": {}, "answers": {"default": 1}})",
         "d.json: answers.default: expected null or an answer object {\"code\", \"delay\", \"text\"}"},
        {R"({"info": {}, "inject": [{"at": 1}]})", "d.json: inject[0].text: expected a text to deliver as it stands"},
        {R"({"info": {}, "inject": {"at": 1}})", "d.json: inject: expected a list of {\"at\": seconds, \"text\": text}"},
        {R"({"info": 2})", "d.json: info: expected an object (what getInfo returns)"},
        {R"({"info": {},)", "d.json: line 1, column 13: malformed JSON"},
        {R"({"info": {},
 "answers": {"205": {"delay": 1e400}}})", "d.json: line 2, column 31: malformed JSON (number overflow parsing '1e400')"},
    };
    for (auto [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(native::ParseDeviceText(text, "d.json", error)) << text;
        // Only the beginning is compared, so a message may carry further detail after the expected
        // part.
        EXPECT_EQ(error.substr(0, std::string(message).size()), message) << text;
    }
}

// Message numbers are the channel times 100 plus the event, so event 5 is 105 on channel 1 and 505
// on channel 5. The device "dev_server" shares channel 2 with "vivo" and differs from it in the
// server type.
TEST(DeviceFile, ShippedDevicesAnswerSuccessOnTheirChannel) {
    const std::pair<const char*, int> shipped[] = {{"oppo", 1},   {"vivo", 2},   {"huawei", 3},
                                                   {"ohayoo", 4}, {"xiaomi", 5}, {"dev_server", 2}};
    for (auto [name, channel] : shipped) {
        SCOPED_TRACE(name);
        std::string error;
        // Built from the source directory, so the test does not depend on where it is started.
        auto file = native::ParseDeviceFile(std::filesystem::path(BATTLEFALL_SOURCE_DIR) / "assets/devices" /
                                                (std::string(name) + ".json"),
                                            name, error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->info["mChannel"], channel);
        EXPECT_EQ(file->info["mServertype"], std::string(name) == "dev_server" ? "dev_server" : "public_server");
        for (int event : {1, 2, 5}) {
            auto answer = file->answerFor(channel * 100 + event, 0);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->code, 1);
        }
    }
}

// The game must run to its end without a device, as it would on a platform that has none.
TEST(SimulatedDevice, WithoutADeviceTheActivityIsAbsent) {
    const auto dir = std::filesystem::temp_directory_path() / "battlefall-absent-device-test";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of this statement, so the scenario is completely
    // written before the runner reads it.
    std::ofstream(dir / "s.json") << R"({"steps": [{"wait_frames": 3}]})";

    RunOptions options;
    options.assetsDir = std::filesystem::path(BATTLEFALL_SOURCE_DIR) / "tests/scenarios/assets";
    options.scenario = (dir / "s.json").string();
    options.device = "none";
    // Kept in a variable because its engine and device are examined after the run.
    GameRunner runner(options);
    const GameRunner::Result result = runner.run();
    EXPECT_EQ(result.status, kExitDone) << result.message;
    EXPECT_EQ(runner.engine()->platform().activity, nullptr);
    EXPECT_EQ(runner.device(), nullptr);

    // Shortcuts that change the device's information need a device.
    options.channel = "oppo";
    // A channel given without a device is reported as bad input and not silently dropped.
    EXPECT_EQ(GameRunner(options).run().status, kExitBadInput);
    std::filesystem::remove_all(dir);
}

}  // namespace
