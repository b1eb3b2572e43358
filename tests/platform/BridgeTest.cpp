// The channel components and the bridge: message numbers, the dispatch of results
// by number range, the routing table of each channel, and what bad results do.
#include "PlatformTestSupport.h"

#include "platform/ChannelSDKComponent.h"
#include "platform/CommonSDKHelper.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using platformtest::FakeActivity;
using platformtest::Info;
using platformtest::PlatformTest;

// A start-up scene on no channel and without consent: nothing is requested by
// itself, so every request and result below is the test's own.
class BridgeTest : public PlatformTest {
protected:
    // The frame lets the start-up scene settle before the check that it sent nothing. Clearing the
    // log last matters because Errors() and Logged() look at the whole log, so a line left over
    // from boot would be counted against the test.
    void SetUp() override {
        Boot(Info(0), /*agreed=*/false);
        Frames(1);
        ASSERT_TRUE(device->sent.empty());
        engine->log().clearLines();
    }

    // Every callback field of every channel, each recording "<channel>.<field>=<code>".
    void RecordAllCallbacks() {
        // Fills the callback slots directly instead of making requests, so a test can post results
        // without anything having been sent. A request made afterwards replaces the recorder in
        // the slot of its kind, so tests that rely on `calls` only post answers.
        for (int channel = 1; channel <= 5; ++channel) {
            ChannelSDKComponent* c = Channel(channel);
            for (auto& [name, slot] : Slots(channel)) {
                // The label is built outside the lambda and captured by value, because the slot
                // list is a temporary that is gone once the loop ends. A VIVO video result with
                // code 4 is recorded as "VIVO.ADVideoCallback=4".
                const std::string label = std::string(c->word()) + "." + name;
                *slot = ChannelCallback([this, label](int code) { calls.push_back(label + "=" + std::to_string(code)); });
            }
        }
    }

    // The numbers are the hundreds digit of the message numbers: 3 is HUAWEI, whose messages are
    // 301, 302 and so on. Callers use the result unchecked, so they must pass 1 to 5; other
    // numbers give nullptr.
    static ChannelSDKComponent* Channel(int channel) {
        switch (channel) {
            case 1: return GameEntry::OPPOSDK.get();
            case 2: return GameEntry::VIVOSDK.get();
            case 3: return GameEntry::HUAWEISDK.get();
            case 4: return GameEntry::OhayooSDK.get();
            case 5: return GameEntry::XiaoMiSDK.get();
        }
        return nullptr;
    }

    // Pairs each callback's name with a pointer to the live field in the channel component, so
    // writing through the pointer changes what the bridge will call. The pointers hold only as
    // long as that component does.
    static std::vector<std::pair<std::string, ChannelCallback*>> Slots(int channel) {
        ChannelSDKComponent* c = Channel(channel);
        std::vector<std::pair<std::string, ChannelCallback*>> slots = {
            {"ADInitCallback", &c->ADInitCallback},
            {"GameCenterCallback", &c->GameCenterCallback},
            {"ADVideoCallback", &c->ADVideoCallback},
            {"ADInsterVideoCallback", &c->ADInsterVideoCallback},
        };
        // The login callback is fetched from the concrete component of channels 3, 4 and 5. OPPO
        // and VIVO yield nullptr here and end up with four slots instead of five.
        ChannelCallback* login = channel == 3   ? &GameEntry::HUAWEISDK->HWLoginCallback
                                 : channel == 4 ? &GameEntry::OhayooSDK->HWLoginCallback
                                 : channel == 5 ? &GameEntry::XiaoMiSDK->HWLoginCallback
                                                : nullptr;
        if (login) slots.push_back({"HWLoginCallback", login});
        return slots;
    }

    // One entry per callback that ran, in the order they ran. Tests with several cases clear it
    // before each case.
    std::vector<std::string> calls;
};

// Each request must reach the activity as one message numbered 100 * channel + event. HUAWEI is
// channel 3 and login is event 7, so its login goes out as 307.
TEST_F(BridgeTest, RequestsGoOutAsChannelTimesHundredPlusEventWithTheirLogLines) {
    struct Case {
        const char* what;
        std::function<void()> request;
        int64_t id;
        const char* logLine;
    };
    // Each id appears once in the table, so the log need not be cleared between cases: the line
    // that names the number can only come from its own request. The text after the arrow is empty
    // for a request without JSON, and is the event number for the Common calls.
    const Case cases[] = {
        {"OPPO ad init", [] { GameEntry::OPPOSDK->OPPOADInit(std::nullopt, nullptr); }, 101, "OPPO AD init =>"},
        {"Huawei login", [] { GameEntry::HUAWEISDK->HUAWEILogin(std::nullopt, nullptr); }, 307, "HUAWEI Login =>"},
        {"XiaoMi video", [] { GameEntry::XiaoMiSDK->XiaoMiADVideoPlay(std::nullopt, nullptr); }, 505,
         "XiaoMi video play  =>"},
        {"OPPO more games", [] { GameEntry::OPPOSDK->OPPOCommon(12); }, 112, "OPPO OPPOCommon =>12"},
        {"VIVO interstitial video", [] { GameEntry::VIVOSDK->VIVOADInsterVideoPlay(std::nullopt, nullptr); }, 208,
         "VIVO inster video play  =>"},
        {"Ohayoo game centre", [] { GameEntry::OhayooSDK->OhayooGameCenterInit(std::nullopt, nullptr); }, 402,
         "Ohayoo GameCenter Init =>"},
        {"Ohayoo login", [] { GameEntry::OhayooSDK->OhayooLogin(std::nullopt, nullptr); }, 407, "Ohayoo Login =>"},
        {"XiaoMi native ad", [] { GameEntry::XiaoMiSDK->XiaoMiCommon(9); }, 509, "XiaoMi XiaoMiCommon =>9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->sent.clear();
        c.request();
        ASSERT_EQ(device->sent.size(), 1u);
        EXPECT_EQ(device->sent[0].id, c.id);
        // The fake activity fills `json` only when the second argument is a string, so this shows
        // that a missing JSON text is not sent as an empty string.
        EXPECT_EQ(device->sent[0].json, std::nullopt);
        EXPECT_TRUE(Logged(c.logLine));
        EXPECT_TRUE(Logged("SendOrvelMessageToPlatform => " + std::to_string(c.id)));
    }
    // The number can also be asked for without sending anything: 5 * 100 + 7.
    EXPECT_EQ(GameEntry::XiaoMiSDK->GetMessageId(7), 507);

    // A JSON text is passed through, and shown after the arrow.
    device->sent.clear();
    GameEntry::VIVOSDK->VIVOADInit(std::string(R"({"a":1})"), nullptr);
    ASSERT_EQ(device->sent.size(), 1u);
    EXPECT_EQ(device->sent[0].json, std::optional<std::string>(R"({"a":1})"));
    EXPECT_TRUE(Logged(R"(VIVO AD init =>{"a":1})"));
    EXPECT_EQ(Errors(), 0u);
}

// Four refusals, one error each: event 150 on channel 1 would become 250, event 0 is not an event,
// Ohayoo has no interstitial video and VIVO has no login. The count at the end must follow the
// number of calls above it.
TEST_F(BridgeTest, RequestsThatWouldLeaveTheirChannelAreRefused) {
    GameEntry::OPPOSDK->OPPOCommon(150);  // would be VIVO's 250
    GameEntry::VIVOSDK->VIVOCommon(0);
    GameEntry::OhayooSDK->ADInsterVideoPlay(std::nullopt, nullptr);
    GameEntry::VIVOSDK->Login(std::nullopt, nullptr);
    EXPECT_TRUE(device->sent.empty());
    EXPECT_EQ(Errors(), 4u);
}

TEST_F(BridgeTest, ResultsGoToTheChannelOfTheirNumberRange) {
    RecordAllCallbacks();
    struct Case {
        int64_t id;
        const char* error;  // nullptr: dropped without a line
        const char* call;   // nullptr: no callback
    };
    // The hundreds choose the channel and the remainder is the event: 399 is channel 3, event 99,
    // which HUAWEI reports as unknown. The first and last numbers of a range still belong to it,
    // while 99 and 600 lie just outside all five. The negative numbers guard the division, since
    // -5 / 100 is 0 and -101 / 100 is -1 in C++, and neither may select a channel.
    const Case cases[] = {
        {100, "PlatformMessage.PLATFORM_OPPO No EventId:0", nullptr},
        {101, nullptr, "OPPO.ADInitCallback=4"},
        {199, "PlatformMessage.PLATFORM_OPPO No EventId:99", nullptr},
        {205, nullptr, "VIVO.ADVideoCallback=4"},
        {399, "PlatformMessage.PLATFORM_HUAWEI No EventId:99", nullptr},
        {402, nullptr, "Ohayoo.GameCenterCallback=4"},
        {501, nullptr, "XiaoMi.ADInitCallback=4"},
        {99, nullptr, nullptr},
        {600, nullptr, nullptr},
        {-5, nullptr, nullptr},
        {-101, nullptr, nullptr},
        {0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        calls.clear();
        engine->log().clearLines();
        // The answer is only queued here; the engine delivers it in the next frame, so the checks
        // have to come after Frames(1).
        device->Answer(c.id, 4);
        Frames(1);
        EXPECT_EQ(calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
        if (c.error) {
            // Comparing the whole list, not just looking for the line, also proves that no second
            // channel complained about the same number.
            EXPECT_EQ(LinesStartingWith("PlatformMessage."), std::vector<std::string>{c.error});
            EXPECT_EQ(Errors(), 1u);
        } else {
            EXPECT_EQ(Errors(), 0u);
        }
    }
}

// Runs the full grid of ten events on five channels, so a callback that appears on a channel that
// should lack it fails as clearly as one that is missing.
TEST_F(BridgeTest, EachChannelRoutesItsEventsToItsCallbacks) {
    RecordAllCallbacks();
    // Index 0 is an unused filler, here and in the rows below, so that the channel number can be
    // used as the index directly.
    const char* words[] = {"", "OPPO", "VIVO", "HUAWEI", "Ohayoo", "XiaoMi"};
    // The callback field each event reaches on each channel; "" is an error.
    struct Row {
        int event;
        const char* target[6];
    };
    // Event 7 on channel 2 shows how a row is read: the entry is "", so message 207 must call
    // nothing and log "PlatformMessage.PLATFORM_VIVO No EventId:7". On channel 3 the same event
    // must reach HUAWEI.HWLoginCallback with the code 9 unchanged.
    const Row rows[] = {
        {1, {"", "ADInitCallback", "ADInitCallback", "ADInitCallback", "ADInitCallback", "ADInitCallback"}},
        {2, {"", "GameCenterCallback", "GameCenterCallback", "GameCenterCallback", "GameCenterCallback",
             "GameCenterCallback"}},
        {5, {"", "ADVideoCallback", "ADVideoCallback", "ADVideoCallback", "ADVideoCallback", "ADVideoCallback"}},
        {7, {"", "", "", "HWLoginCallback", "HWLoginCallback", "HWLoginCallback"}},
        {8, {"", "ADInsterVideoCallback", "ADInsterVideoCallback", "ADInsterVideoCallback", "", ""}},
        {3, {"", "", "", "", "", ""}},
        {4, {"", "", "", "", "", ""}},
        {6, {"", "", "", "", "", ""}},
        {9, {"", "", "", "", "", ""}},
        {12, {"", "", "", "", "", ""}},
    };
    for (const Row& row : rows)
        for (int channel = 1; channel <= 5; ++channel) {
            const std::string target = row.target[channel];
            SCOPED_TRACE(std::string(words[channel]) + " event " + std::to_string(row.event));
            calls.clear();
            engine->log().clearLines();
            device->Answer(100 * channel + row.event, 9);
            Frames(1);
            if (target.empty()) {
                EXPECT_TRUE(calls.empty());
                const std::string error = std::string("PlatformMessage.PLATFORM_") + words[channel] +
                                          " No EventId:" + std::to_string(row.event);
                EXPECT_TRUE(Logged(error)) << error;
                EXPECT_EQ(Errors(), 1u);
            } else {
                EXPECT_EQ(calls, std::vector<std::string>{std::string(words[channel]) + "." + target + "=9"});
                EXPECT_EQ(Errors(), 0u);
            }
        }
}

// The numbers are posted out of numerical order and for three different channels, so handling them
// sorted or channel by channel would change the recorded sequence.
TEST_F(BridgeTest, ResultsOfOneFrameAreHandledInThatFrameInArrivalOrder) {
    RecordAllCallbacks();
    device->Answer(205, 1);
    device->Answer(101, 0);
    device->Answer(302, 1);
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"VIVO.ADVideoCallback=1", "OPPO.ADInitCallback=0",
                                               "HUAWEI.GameCenterCallback=1"}));
}

TEST_F(BridgeTest, TheLatestRequestOfAKindGetsTheAnswerAndKeepsItsCallback) {
    std::vector<std::string> got;
    // Without this the fake would answer both requests by itself with code 1, and the answers
    // posted below would no longer be the only ones.
    device->defaultCode.reset();
    GameEntry::VIVOSDK->VIVOADVideoPlay(std::nullopt, [&](int code) { got.push_back("first " + std::to_string(code)); });
    GameEntry::VIVOSDK->VIVOADVideoPlay(std::nullopt, [&](int code) { got.push_back("second " + std::to_string(code)); });
    device->Answer(205, 0);
    Frames(1);
    // There is one slot per kind of request and no queue, so the second request has replaced the
    // first callback, which never runs.
    EXPECT_EQ(got, std::vector<std::string>{"second 0"});
    // No new request is made before this answer: being called once does not empty the slot.
    device->Answer(205, 1);
    Frames(1);
    EXPECT_EQ(got, (std::vector<std::string>{"second 0", "second 1"}));

    // A null callback drops the answers of its kind.
    GameEntry::VIVOSDK->VIVOADVideoPlay(std::nullopt, nullptr);
    device->Answer(205, 1);
    Frames(1);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(Errors(), 0u);
}

// A callback owned by a component of a scene that has gone is not called.
class CallbackOwner : public engine::Component {
public:
    void Done(int code) { codes->push_back(code); }
    // Points to a vector owned by the test, so the results can still be read after the component
    // has gone. It must be set before Done can run.
    std::vector<int>* codes = nullptr;
};

TEST_F(BridgeTest, AnAnswerForAComponentThatIsGoneIsDropped) {
    std::vector<int> codes;
    engine::SceneObject* o = engine->activeScene()->createObject("Asker");
    CallbackOwner* owner = o->add<CallbackOwner>();
    owner->codes = &codes;
    device->defaultCode.reset();
    // The callback is made from the component and a member function, not from a lambda. This ties
    // it to the component, so the bridge can tell that the caller has gone instead of calling into
    // a dead object.
    GameEntry::VIVOSDK->VIVOADVideoPlay(std::nullopt, ChannelCallback(owner, &CallbackOwner::Done));
    o->destroy();
    Frames(1);
    // Posted only after a frame has followed the destroy, so the answer arrives when its owner is
    // already gone. The log line has to name both the message number and the lost code.
    device->Answer(205, 1);
    Frames(1);
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(Logged("VIVO: the caller of message 205 is gone; its result 1 is dropped"));
}

TEST_F(BridgeTest, ABadResultIsDroppedWithAnErrorAndTheRestWaitForTheNextFrame) {
    RecordAllCallbacks();
    struct Case {
        const char* text;
        bool stopsTheFrame;
    };
    // The cases move inwards: text that is not JSON, JSON that is not an object, a message number
    // that is missing or not an integer, then a code that is missing, of the wrong type or too
    // large. 4294967297 is 2^32 + 1, which would turn into a plausible 1 if it were cut to 32
    // bits, and 1e400 does not even fit a double.
    const Case cases[] = {
        {"{not json", true},
        {"", true},
        {"[205, 1]", true},
        {"\"205\"", true},
        {R"({"iPararm1": 1})", true},
        {R"({"iMsgId": "205", "iPararm1": 1})", true},
        {R"({"iMsgId": 205.0, "iPararm1": 1})", true},
        {R"({"iMsgId": true, "iPararm1": 1})", true},
        {R"({"iMsgId": 205})", true},
        {R"({"iMsgId": 205, "iPararm1": "1"})", true},
        {R"({"iMsgId": 205, "iPararm1": 1.5})", true},
        {R"({"iMsgId": 205, "iPararm1": 4294967297})", true},
        {R"({"iMsgId": 205, "iPararm1": 1e400})", true},
        // An event that is not routed needs no code; a number outside every range
        // is dropped silently: neither holds up what follows.
        {R"({"iMsgId": 203})", false},
        {R"({"iMsgId": 700})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        calls.clear();
        engine->log().clearLines();
        // The bad text goes first and a good answer follows in the same frame, so the good one
        // shows whether the bad one held up the queue.
        device->Post(c.text);
        device->Answer(101, 1);
        Frames(1);
        if (c.stopsTheFrame) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(Errors(), 1u);
            EXPECT_EQ(LinesStartingWith("native result dropped: ").size(), 1u);
            // The good answer was postponed and not lost: one more frame delivers it, and the
            // check below then holds for both kinds of case.
            Frames(1);
        }
        EXPECT_EQ(calls, std::vector<std::string>{"OPPO.ADInitCallback=1"});
    }
}

TEST_F(BridgeTest, TheReceiverIsMadeOnceAndSurvivesSceneLoads) {
    // The native side addresses the receiver by name, so it has to sit in the scene that outlasts
    // loads. Otherwise results would find nobody after the first scene change.
    engine::Scene& kept = engine->keptScene();
    engine::SceneObject* receiver = kept.findExact(CommonSDKComponent::RECEIVER_NAME);
    ASSERT_NE(receiver, nullptr);
    EXPECT_NE(receiver->get<CommonSDKHelper>(), nullptr);
    EXPECT_EQ(GameEntry::CommonSDK->m_PlatformObject.get(), receiver);
    EXPECT_EQ(GameEntry::CommonSDK->m_GameHelperJavaClass, device);

    // The start-up scene once more: its boot object takes over the registry and the
    // receiver, and the previous boot object goes.
    engine->keepAcrossLoads(*GameEntry::UI->mysdk);
    // Taken before the load, because GameEntry::UI refers to the new boot object afterwards. The
    // handle tests false once the old object has gone.
    engine::Handle<engine::SceneObject> firstBoot = GameEntry::UI->mysdk;
    ASSERT_NE(engine->loadSceneNow(0), nullptr);
    Frames(1);
    EXPECT_FALSE(firstBoot);
    EXPECT_EQ(GameEntry::CommonSDK->m_PlatformObject.get(), receiver);
    // Counts by name over the loaded scenes, since comparing the pointer alone would not reveal a
    // second receiver made by the new boot object.
    int receivers = 0;
    for (engine::Scene* s : engine->loadedScenes())
        s->forEach([&](engine::SceneObject* o) { receivers += o->name() == CommonSDKComponent::RECEIVER_NAME; });
    EXPECT_EQ(receivers, 1);

    // A full round trip after the takeover: the request goes out through the new registry, the
    // fake answers with its default code 1, and the old receiver passes it on.
    std::vector<int> codes;
    GameEntry::OPPOSDK->OPPOADInit(std::nullopt, [&](int code) { codes.push_back(code); });
    Frames(1);
    EXPECT_EQ(codes, std::vector<int>{1});
}

using BridgeWithoutDeviceTest = PlatformTest;

// Passing nullopt to Boot removes the activity altogether. This fixture has no SetUp that clears
// the log, so the lines written during boot can still be checked. The request logs its own line
// but stops before the send, which is why no SendOrvelMessageToPlatform line may appear.
TEST_F(BridgeWithoutDeviceTest, RequestsAreSkippedSilentlyAndThePlatformInformationIsEmpty) {
    Boot(std::nullopt);
    Frames(1);
    EXPECT_TRUE(Logged("Platform Init com.tolvo.minigame.MessageMaster"));
    EXPECT_TRUE(Logged("不存在安卓对象"));
    EXPECT_EQ(GameEntry::CommonSDK->GetPlatformInfo(), "");
    EXPECT_EQ(PlatformMessage::mChannel, 0);
    GameEntry::OPPOSDK->OPPOADInit(std::nullopt, nullptr);
    EXPECT_TRUE(Logged("OPPO AD init =>"));
    EXPECT_TRUE(LinesStartingWith("SendOrvelMessageToPlatform").empty());
}

}  // namespace
