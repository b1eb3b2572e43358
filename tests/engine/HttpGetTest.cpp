/*
 * Drives HttpGet over real loopback sockets and compares what it reports for good, oversized,
 * cut-off, untrusted and missing answers. The usual path is to give an HttpsTestServer its answer,
 * start it, build an HttpGet from its URL and caFile, poll with waitDone and then read ok, status,
 * error and body. LoopbackPort takes the server's place where a connection must be refused or left
 * without a TLS handshake. A request runs on a thread of its own, so results are compared after
 * done() turns true; the abort test alone looks earlier, to see that nothing shows yet.
 */
#include "engine/http/HttpGet.h"

#include "tests/support/HttpsTestServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::HttpGet;
using engine::HttpOptions;
using testsupport::Delivery;
using testsupport::HttpsTestServer;
using testsupport::ServerCertificate;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Polls like the game does, but gives up after `limit` seconds.
bool waitDone(const HttpGet& get, double limit = 10) {
    // The limit turns a request that hangs into a failed assertion instead of a stuck test run.
    // done() is asked before the clock, so a request that finishes during the last sleep still
    // counts as done.
    const auto start = Clock::now();
    while (!get.done()) {
        if (secondsSince(start) > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A TCP port on 127.0.0.1 held for the test. Listening: the system accepts
// connections and nobody ever answers. Not listening: connections are refused.
class LoopbackPort {
public:
    // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
    // back for url(). The checks are EXPECT because gtest's fatal assertions cannot be used in a
    // constructor.
    explicit LoopbackPort(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            // Nothing calls accept, so each connection stays in this queue. A test makes at most
            // two to one port, which fits in the four places, so connecting succeeds and the
            // silence starts at the handshake.
            EXPECT_EQ(listen(fd_, 4), 0);
        }
        EXPECT_EQ(getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
    }
    // Holding the socket until here keeps other programs off the port while a test relies on it
    // refusing or staying silent.
    ~LoopbackPort() { close(fd_); }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/OrvelAD/qelbrant.txt"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(HttpGet, ReadsABodyCheckedAgainstTheGivenAuthority) {
    HttpsTestServer server;
    server.setFile("/OrvelAD/qelbrant.txt", "{\"vivo\":true}");
    ASSERT_TRUE(server.start()) << server.error();

    // A URL without a scheme goes out as https, never in clear.
    for (const std::string& url : {server.url("/OrvelAD/qelbrant.txt"), server.host() + "/OrvelAD/qelbrant.txt?x=1"}) {
        SCOPED_TRACE(url);
        HttpGet get(url, {.caFile = server.caFile()});
        ASSERT_TRUE(waitDone(get));
        EXPECT_TRUE(get.ok()) << get.error();
        EXPECT_EQ(get.status(), 200);
        EXPECT_EQ(get.error(), "");
        EXPECT_EQ(get.body(), "{\"vivo\":true}");
        EXPECT_EQ(get.url(), url);
    }
    // One request per URL: neither form was fetched twice or answered from an earlier result.
    EXPECT_EQ(server.requestsReceived(), 2);
}

// The fields up to maxBodyBytes set up the server and the request; ok, error and receivedBody are
// what HttpGet must then report.
struct ResponseCase {
    const char* name;
    int status;  // 0: the path is not on the server
    std::string body;
    Delivery delivery;
    long maxBodyBytes;
    bool ok;
    std::string error;
    std::string receivedBody;
};

// gtest finds this by argument type, so it has to stay in the namespace of ResponseCase. Failures
// then show the case's name instead of the struct's raw bytes.
void PrintTo(const ResponseCase& c, std::ostream* out) { *out << c.name; }

class HttpGetResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(HttpGetResponse, ReportsStatusErrorAndBody) {
    const ResponseCase& c = GetParam();
    HttpsTestServer server;
    // With status 0 no answer is registered, and the server's own 404 with its "Not Found\n" body
    // is expected below.
    if (c.status != 0) server.setResponse("/data.txt", c.status, c.body, c.delivery);
    ASSERT_TRUE(server.start()) << server.error();

    HttpGet get(server.url("/data.txt"), {.caFile = server.caFile(), .maxBodyBytes = c.maxBodyBytes});
    ASSERT_TRUE(waitDone(get));
    EXPECT_EQ(get.ok(), c.ok);
    // The status is the server's even when ok is false: a 200 whose body is too large or cut off
    // still reports 200, with the reason in the error.
    EXPECT_EQ(get.status(), c.status == 0 ? 404 : c.status);
    EXPECT_EQ(get.error(), c.error);
    EXPECT_EQ(get.body(), c.receivedBody);
}

// Ten bytes, so a limit of 10 just lets the body through and a limit of 9 refuses it.
const std::string kTen = "0123456789";

// The size limit is tried with and without a declared length, since without one the excess shows
// only as bytes arrive. A body over the limit is dropped whole, not trimmed to nine bytes, while
// an HTTP error such as 503 keeps its body. A limit of -1 acts as 0, as its error text shows. The
// names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpGetResponse,
    testing::Values(
        ResponseCase{"MissingPathIs404", 0, "", Delivery::ContentLength, 1 << 20, false, "HTTP 404", "Not Found\n"},
        ResponseCase{"ServerErrorKeepsItsBody", 503, "busy", Delivery::ContentLength, 1 << 20, false, "HTTP 503",
                     "busy"},
        ResponseCase{"EmptyBody", 200, "", Delivery::ContentLength, 1 << 20, true, "", ""},
        ResponseCase{"BodyOfExactlyTheLimit", 200, kTen, Delivery::UntilClose, 10, true, "", kTen},
        ResponseCase{"DeclaredLengthOverTheLimit", 200, kTen, Delivery::ContentLength, 9, false,
                     "response body larger than 9 bytes", ""},
        ResponseCase{"UndeclaredLengthOverTheLimit", 200, kTen, Delivery::UntilClose, 9, false,
                     "response body larger than 9 bytes", ""},
        ResponseCase{"CutOffBodyIsNotHandedOut", 200, kTen, Delivery::CutShort, 1 << 20, false,
                     "transfer closed with " + std::to_string(testsupport::kCutShortBy) + " bytes remaining to read", ""},
        ResponseCase{"NegativeLimitAllowsNoBody", 200, kTen, Delivery::UntilClose, -1, false,
                     "response body larger than 0 bytes", ""}),
    [](const testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

TEST(HttpGet, RejectsACertificateItCannotTrust) {
    struct Case {
        const char* name;
        ServerCertificate certificate;
        bool giveTestAuthority;  // false: the system's store, which never holds a test authority
        const char* error;
    };
    // Error texts are compared whole, so a TLS library that words them differently fails here. The
    // last case has a known authority and fails on the host name alone.
    for (const Case& c : {Case{"signed by another authority", ServerCertificate::Untrusted, true,
                               "SSL certificate problem: unable to get local issuer certificate"},
                          Case{"system store", ServerCertificate::Trusted, false,
                               "SSL certificate problem: unable to get local issuer certificate"},
                          Case{"for another host", ServerCertificate::WrongHost, true,
                               "SSL: no alternative certificate subject name matches target host name '127.0.0.1'"}}) {
        SCOPED_TRACE(c.name);
        HttpsTestServer server(c.certificate);
        server.setFile("/OrvelAD/qelbrant.txt", "{\"vivo\":true}");
        ASSERT_TRUE(server.start()) << server.error();

        HttpGet get(server.url("/OrvelAD/qelbrant.txt"), {.caFile = c.giveTestAuthority ? server.caFile() : ""});
        ASSERT_TRUE(waitDone(get));
        EXPECT_FALSE(get.ok());
        EXPECT_EQ(get.status(), 0);
        EXPECT_EQ(get.error(), c.error);
        EXPECT_EQ(get.body(), "");
        // The handshake fails before any HTTP is sent, so the server must not have seen a request;
        // that is also why the status is 0.
        EXPECT_EQ(server.requestsReceived(), 0);
    }
}

TEST(HttpGet, FailsWithStatusZeroWhenNoServerAnswers) {
    // Bound but not listening, so the connection is refused at once and waitDone does not run to
    // its limit.
    LoopbackPort closed(false);
    HttpGet get(closed.url(), {});
    ASSERT_TRUE(waitDone(get));
    EXPECT_FALSE(get.ok());
    EXPECT_EQ(get.status(), 0);
    EXPECT_TRUE(contains(get.error(), "Failed to connect to 127.0.0.1")) << get.error();
}

TEST(HttpGet, FetchesOnlyHttpAndHttps) {
    for (const std::string url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/x"}) {
        SCOPED_TRACE(url);
        HttpGet get(url, {});
        ASSERT_TRUE(waitDone(get));
        EXPECT_FALSE(get.ok());
        EXPECT_EQ(get.status(), 0);
        // This wording shows that the scheme itself was refused. A failed connection or an
        // unreadable file would give another error.
        EXPECT_TRUE(contains(get.error(), "not supported or disabled")) << get.error();
        EXPECT_EQ(get.body(), "");
    }
}

// Two servers that never answer: one accepts the connection and never speaks TLS,
// the other completes the handshake, reads the request and sends nothing back.
class HttpGetSilentServer : public testing::Test {
protected:
    struct Target {
        const char* name;
        std::string url;
        HttpOptions options;
    };

    // A failed ASSERT here makes gtest skip the test body, so no test runs against a server that
    // did not start.
    void SetUp() override {
        tls_.setResponse("/OrvelAD/qelbrant.txt", 200, "", Delivery::NoAnswer);
        ASSERT_TRUE(tls_.start()) << tls_.error();
    }
    // Both targets share the timeout, but only the TLS one gets the authority: without it that
    // request would fail on the certificate and never reach the silent wait.
    std::vector<Target> targets(double timeoutSeconds) const {
        HttpOptions options;
        options.timeoutSeconds = timeoutSeconds;
        HttpOptions trusting = options;
        trusting.caFile = tls_.caFile();
        return {{"no handshake", tcp_.url(), options}, {"no answer", tls_.url("/OrvelAD/qelbrant.txt"), trusting}};
    }

private:
    LoopbackPort tcp_{true};
    HttpsTestServer tls_;
};

TEST_F(HttpGetSilentServer, GivesUpAfterTheTimeout) {
    for (const Target& target : targets(0.3)) {
        SCOPED_TRACE(target.name);
        const auto start = Clock::now();
        HttpGet get(target.url, target.options);
        // The limit of 5 s lies above the 3 s bound below, so a request that ends late, say after
        // 4 s, is reported with its time.
        ASSERT_TRUE(waitDone(get, 5));
        const double took = secondsSince(start);
        EXPECT_FALSE(get.ok());
        EXPECT_EQ(get.status(), 0);
        EXPECT_TRUE(contains(get.error(), "timed out") || contains(get.error(), "timeout")) << get.error();
        // The lower bound catches a request that fails early for another reason; 0.29 instead of
        // 0.3 leaves room for timer rounding.
        EXPECT_GE(took, 0.29);
        EXPECT_LT(took, 3.0);
    }
}

TEST_F(HttpGetSilentServer, DestroyingAnUnfinishedRequestAbortsIt) {
    for (const Target& target : targets(30)) {
        // At 0 ms the request may hardly have started; 100 ms gives it time to get into its silent
        // wait. The 30 s timeout is too long to end either one by itself.
        for (int waitMs : {0, 100}) {
            SCOPED_TRACE(std::string(target.name) + " after " + std::to_string(waitMs) + " ms");
            auto get = std::make_unique<HttpGet>(target.url, target.options);
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
            ASSERT_FALSE(get->done());
            // Nothing reads as a result before the request is done.
            EXPECT_FALSE(get->ok());
            EXPECT_EQ(get->status(), 0);
            EXPECT_EQ(get->error(), "");
            EXPECT_EQ(get->body(), "");

            const auto start = Clock::now();
            // Runs the destructor, which has to stop the request and join its thread.
            get.reset();
            // Far below the 30 s the request would wait for; a loaded machine may
            // take a moment to join the request's thread.
            EXPECT_LT(secondsSince(start), 5.0);
        }
    }
}

}  // namespace
