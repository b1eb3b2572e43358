// The remote switch file: fetched over HTTPS from a local server with a test
// authority; the channel's member lands in PlatformMessage::mNetSwitch.
#include "PlatformTestSupport.h"
#include "engine/json/Json.h"

#include "tests/support/HttpsTestServer.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace {

using platformtest::Info;
using platformtest::Rig;
using testsupport::HttpsTestServer;
using testsupport::ServerCertificate;

// Boots the game against a local HTTPS server and checks what the fetched switch file does to
// PlatformMessage::mNetSwitch. The first two tests go through BootAndWait, which writes the host
// and CA file into the engine's settings, boots, seeds the switch and runs frames until the wanted
// result shows. The last boots with a plain http host and expects the request address to stay
// empty.
constexpr const char* kPath = "/OrvelAD/qelbrant.txt";

// Boots on `channel` with the switch host at `server`, and runs frames (with real
// time passing for the request's thread) until `done` holds, at most 15 s.
bool BootAndWait(Rig& rig, const HttpsTestServer& server, int channel, const std::function<bool()>& done,
                 bool netSwitchBefore = false) {
    rig.engine->settings()["switch_host"] = "https://" + server.host();
    rig.engine->settings()["switch_ca_file"] = server.caFile();
    rig.Boot(Info(channel), /*agreed=*/false);
    // Seeded after Boot and before the first frame, so that Boot cannot overwrite the starting
    // value.
    PlatformMessage::mNetSwitch = netSwitchBefore;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The condition is tested before the clock, so a result that came with the last frame still
    // counts after the limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        rig.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(SwitchFileTest, TheChannelsMemberIsStored) {
    HttpsTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    struct Case {
        int channel;
        const char* body;  // only the channel's member is true
    };
    // Channel 1 reads oppo and 2 reads vivo, while 3, 5 and 0 share hw. Reading a wrong member
    // leaves the switch off, and the wait times out.
    const Case cases[] = {
        {1, R"({"oppo": true, "vivo": false, "hw": false})"},
        {2, R"({"oppo": false, "vivo": true, "hw": false})"},
        {3, R"({"oppo": false, "vivo": false, "hw": true})"},
        {5, R"({"oppo": false, "vivo": false, "hw": true})"},
        {0, R"({"oppo": false, "vivo": false, "hw": true})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        server.setFile(kPath, c.body);
        Rig rig;
        // The server is shared by the cases and its count keeps growing, so one fetch per boot is
        // checked as a difference.
        int served = server.requestsReceived();
        ASSERT_TRUE(BootAndWait(rig, server, c.channel, [&] { return PlatformMessage::mNetSwitch; }));
        EXPECT_EQ(PlatformMessage::url, server.url(kPath));
        EXPECT_EQ(server.requestsReceived(), served + 1);
        EXPECT_EQ(rig.Errors(), 0u);
    }
}

TEST(SwitchFileTest, AFailedFetchOrABadFileLeavesTheSwitchAsItWas) {
    HttpsTestServer server;
    ASSERT_TRUE(server.start()) << server.error();
    HttpsTestServer untrusted(ServerCertificate::Untrusted);
    ASSERT_TRUE(untrusted.start()) << untrusted.error();
    // A well-formed file that says false: if the certificate were accepted, the switch would turn
    // off.
    untrusted.setFile(kPath, R"({"vivo": false})");
    struct Case {
        const char* what;
        const HttpsTestServer* server;
        std::optional<std::string> body;  // none: not served (404)
        const char* prefix;
    };
    // The length 24 in the last row keeps the bytes past the NUL: 15 of JSON, the NUL, 7 of
    // garbage and the literal's terminator.
    const Case cases[] = {
        {"untrusted certificate", &untrusted, std::nullopt, "Error While Sending: "},
        {"no such file", &server, std::nullopt, "Error While Sending: HTTP 404"},
        {"an error page", &server, "<html>busy</html>", "remote switch file "},
        {"another JSON value", &server, "[false]", "remote switch file "},
        {"no member of the channel", &server, R"({"oppo": false, "hw": false})", "remote switch file "},
        {"a member of another type", &server, R"({"vivo": "false"})", "remote switch file "},
        {"a number out of range", &server, R"({"oppo": 1e400, "vivo": false})", "remote switch file "},
        {"garbage after a NUL byte", &server, std::string("{\"vivo\": false}\0garbage", 24), "remote switch file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.setResponse(kPath, c.body ? 200 : 404, c.body.value_or("not here"));
        Rig rig;
        // The switch must not move, so the wait is for the log line. It starts out true because
        // the files' vivo members say false.
        ASSERT_TRUE(BootAndWait(rig, *c.server, 2, [&] { return !rig.LinesStartingWith(c.prefix).empty(); }, true));
        EXPECT_TRUE(PlatformMessage::mNetSwitch);
        EXPECT_EQ(rig.Errors(), 1u);
        EXPECT_NE(rig.LinesStartingWith(c.prefix)[0], "Error While Sending: ");  // the error text follows
    }
}

TEST(SwitchFileTest, AHostThatIsNotHttpsIsNotFetched) {
    Rig rig;
    rig.engine->settings()["switch_host"] = "http://127.0.0.1:9";
    rig.Boot(Info(2), /*agreed=*/false);
    rig.Frames(2);
    EXPECT_EQ(PlatformMessage::url, "");
    EXPECT_EQ(rig.LinesStartingWith("build setting switch_host: expected an https address").size(), 1u);
}

}  // namespace
