// The log with its levels and sinks, and texts from the native side delivered by name.
#include "tests/support/InPage.h"
#include "engine/core/ClassRegistry.h"
#include "tests/engine/CoreTestSupport.h"

#include <thread>

namespace {

using coretest::CoreTest;
using coretest::Journal;
using coretest::Probe;
using engine::LogLevel;

TEST(Log, EveryLineReachesEverySinkInOrder) {
    engine::Log log;
    // Keeps the lines out of the test's own output; sinks and the stored lines still get them.
    log.setStderr(false);
    std::vector<std::string> seen;
    // The sink writes to a local by reference, so it must be removed before that goes away. The id
    // is what removes it.
    const int id = log.addSink([&](LogLevel level, const std::string& text) {
        seen.push_back(std::string(engine::LogLevelName(level)) + " " + text);
    });
    log.info("安卓传来信息 游戏中心 : 1");
    log.warningf("{} left", 3);
    log.errorf("missing {}", "Canvas");
    log.removeSink(id);
    log.info("after");
    EXPECT_EQ(seen, (std::vector<std::string>{"info 安卓传来信息 游戏中心 : 1", "warning 3 left", "error missing Canvas"}));
    // The sink was gone by then, so it saw three lines while the log itself holds four.
    EXPECT_TRUE(log.contains("after"));
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(log.lines().size(), 4u);
}

// Receives native texts, as the bridge's hidden receiver does.
class Bridge : public Probe {
public:
    void OnMessage(const std::string& text) { note("message " + text); }
    // Takes no text, so a message addressed to it cannot be delivered.
    void Ping() {}
};

class MessagesTest : public CoreTest {
public:
    MessagesTest() {
        // Messages name their method as a string, and these registrations are what the name is
        // looked up in.
        engine().classes().add<Bridge>("Bridge").method("OnMessage", &Bridge::OnMessage).method("Ping", &Bridge::Ping);
    }
};

TEST_F(MessagesTest, NativeTextsArriveAtTheStartOfTheNextFrame) {
    SKIP_IN_PAGE("second thread");
    engine::SceneObject* receiver = engine().activeScene()->createObject("Receiver");
    receiver->add<Bridge>();
    // Gets the first-frame hook out of the way, so the compared frame is an ordinary one.
    frames();
    take();
    std::thread sender([&] {
        engine().native().post("Receiver", "OnMessage", R"({"iMsgId":205,"iPararm1":1})");
        engine().native().post("Receiver", "OnMessage", "second");
    });
    // Both posts are done after the join. The empty journal shows that posting alone calls
    // nothing; delivery waits for the frame.
    sender.join();
    EXPECT_EQ(take(), Journal{});
    frames();
    // Texts come in the order of posting and before the frame's physics step.
    EXPECT_EQ(take(), (Journal{R"(Receiver.message {"iMsgId":205,"iPararm1":1})", "Receiver.message second",
                               "Receiver.physics", "Receiver.frame"}));
}

TEST_F(MessagesTest, AnUndeliverableTextIsAnErrorNotACall) {
    engine::SceneObject* receiver = engine().activeScene()->createObject("Receiver");
    receiver->add<Bridge>();
    engine::SceneObject* asleep = engine().activeScene()->createObject("Asleep");
    asleep->add<Bridge>();
    asleep->setActive(false);
    take();
    // One text for each way to fail: no such object, a method that takes no text, an unknown
    // method, and an inactive object.
    engine().native().post("Nobody", "OnMessage", "a");
    engine().native().post("Receiver", "Ping", "b");
    engine().native().post("Receiver", "Missing", "c");
    engine().native().post("Asleep", "OnMessage", "d");
    frames();
    // The bad texts do not stop the frame: the receiver's hooks run as usual.
    EXPECT_EQ(take(), (Journal{"Receiver.first", "Receiver.frame"}));
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "native message for \"Nobody\": no active object of that name",
                            "native message for \"Receiver\": no method Ping taking a text",
                            "native message for \"Receiver\": no method Missing taking a text",
                            "native message for \"Asleep\": no active object of that name",
                        }));
}

}  // namespace
