#pragma once
// A local HTTPS server for tests. It listens on 127.0.0.1 only, on a free port,
// and answers GET requests from an in-memory table of paths; every other path gets
// 404. Its certificate (for IP 127.0.0.1 and DNS localhost) is made at test time
// by a fresh test authority, so nothing outside the test trusts it.
//
//   HttpsTestServer server;
//   server.setFile("/OrvelAD/qelbrant.txt", "{\"vivo\":true}");
//   ASSERT_TRUE(server.start()) << server.error();
//   engine::HttpGet get(server.url("/OrvelAD/qelbrant.txt"), {.caFile = server.caFile()});
//
// Connections are served one at a time on the server's own thread, each within
// 5 s; the destructor stops the thread and removes the server's files.
#include <memory>
#include <string>

namespace testsupport {

enum class ServerCertificate {
    Trusted,    // signed by the authority in caFile()
    Untrusted,  // signed by another authority, which caFile() does not hold
    WrongHost,  // signed by the authority in caFile(), but for "wrong.invalid" only
};

// How a response is sent.
enum class Delivery {
    ContentLength,  // the response says how long the body is
    UntilClose,     // no length: the body ends when the server closes the connection
    CutShort,       // the declared length is kCutShortBy bytes more than is sent
    NoAnswer,       // nothing is sent; the connection stays open until the client
                    // hangs up (or the server's per-connection limit of 5 s)
};
constexpr int kCutShortBy = 10;

class HttpsTestServer {
public:
    explicit HttpsTestServer(ServerCertificate certificate = ServerCertificate::Trusted);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    // Answers GET <path> with status 200 and this body. The path is matched without
    // its query ("/a.txt?x=1" is "/a.txt"). Both are allowed before and after start().
    void setFile(const std::string& path, std::string body);
    void setResponse(const std::string& path, int status, std::string body,
                     Delivery delivery = Delivery::ContentLength);

    // Makes the certificates, listens on a free loopback port and starts serving;
    // connections are accepted as soon as this returns true. False, with error(),
    // when any step failed. Call once.
    bool start();
    const std::string& error() const;

    int port() const;
    std::string host() const;                        // "127.0.0.1:<port>"
    std::string url(const std::string& path) const;  // "https://127.0.0.1:<port><path>"
    const std::string& caFile() const;               // PEM file of the trusted test authority
    // Requests read so far, answered or not (a failed handshake is not one).
    int requestsReceived() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace testsupport
