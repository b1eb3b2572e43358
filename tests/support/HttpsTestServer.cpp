/*
 * Runs a small HTTPS server on the loopback address inside the test process, with certificates
 * made by the openssl command. start() writes them to a temporary directory, loads them into a TLS
 * context, binds a port and last starts one thread, which serves connections one after another, a
 * single request per connection. Responses sit in a map under a mutex, so tests may change them
 * while the thread runs. A pipe wakes the thread from its waits when the server is destroyed; the
 * destructor joins it before releasing what it uses.
 */
#include "tests/support/HttpsTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

// POSIX leaves the declaration of this variable to the program. posix_spawnp gets it so that
// openssl runs with the environment of the test process.
extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Applies to one openssl run. An untrusted server takes four runs, so start() can last about four
// times this at worst.
constexpr auto kCommandLimit = std::chrono::seconds(20);
// One connection may take this long from accept to close; a client that stalls
// cannot hold the server (or its destructor) longer.
constexpr auto kConnectionLimit = std::chrono::seconds(5);
// A request that would grow past this is dropped without an answer and is not counted as received.
constexpr size_t kMaxRequestBytes = 16 * 1024;

// Extensions of the authorities and of the server certificate. The server's names
// are the ones tests connect to, loopback only; "wrong_host" names none of them.
constexpr const char* kOpensslConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = test
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[wrong_host]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:wrong.invalid
)";

// A file that cannot be opened reads as an empty string, so an error message can still be put
// together without its log.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `openssl <args>` without a shell, its output into `log`, within kCommandLimit.
bool runOpenssl(const std::vector<std::string>& args, const fs::path& log, std::string& error) {
    std::vector<std::string> words{"openssl"};
    words.insert(words.end(), args.begin(), args.end());
    // These pointers lead into the strings of `words`, which therefore must not change or go away
    // before the spawn.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no input to read, openssl cannot sit waiting for someone to type.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending lets the runs share one log, so the text of a failure also holds the output of the
    // runs before it.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Must follow the open of descriptor 1: standard error becomes a copy of what 1 is at that
    // moment, the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        // posix_spawnp returns the error number itself, so errno is not consulted.
        error = "could not run openssl: " + std::string(strerror(spawned));
        return false;
    }

    const auto deadline = Clock::now() + kCommandLimit;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            // The second waitpid collects the killed process, which would otherwise remain as a
            // zombie until the tests end.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            error = "openssl " + args.front() + " did not finish in time";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The exit code means something only after a normal exit; an openssl ended by a signal counts
    // as a failure.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "openssl " + args.front() + " failed:\n" + readFile(log);
    return false;
}

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Clients go by the number, so a code without an entry still makes a usable status line.
    default: return "Status";
    }
}

}  // namespace

// Shared by the test's thread and the server thread. `mutex` guards `responses`, the counter and
// the stop flag are atomic, and the other members the server thread reads are set before it
// starts.
struct HttpsTestServer::State {
    struct Response {
        int status = 200;
        std::string body;
        Delivery delivery = Delivery::ContentLength;
    };

    ServerCertificate certificate;
    std::string error;
    fs::path dir;
    std::string caFile;
    int port = 0;

    std::mutex mutex;
    // Keyed by path without a query, since answer() cuts the query off before it looks here.
    std::map<std::string, Response> responses;
    std::atomic<int> received{0};

    SSL_CTX* ctx = nullptr;
    // -1 stands for a descriptor that was not opened, which lets the destructor clean up after a
    // start() that failed halfway.
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::atomic<bool> stop{false};
    std::thread thread;

    // Returns false so that a step can record its error and leave in one statement.
    bool fail(std::string text) {
        error = std::move(text);
        return false;
    }
    bool makeCertificates();
    bool makeTlsContext();
    bool listenOnLoopback();
    void serve();
    void serveConnection(int fd);
    bool waitFor(int fd, short events, Clock::time_point deadline);
    std::string answer(const std::string& request);
};

bool HttpsTestServer::State::makeCertificates() {
    std::error_code noTemp;
    std::string made = (fs::temp_directory_path(noTemp) / "https-test-XXXXXX").string();
    if (noTemp || !mkdtemp(made.data())) return fail("could not make a temporary directory");
    // Set only once mkdtemp has made the directory, because the destructor deletes whatever `dir`
    // names with its contents. mkdtemp has by then replaced the X's in `made` with the real name.
    dir = made;

    const fs::path config = dir / "openssl.cnf";
    const fs::path log = dir / "openssl.log";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before openssl reads it.
    std::ofstream(config) << kOpensslConfig;
    auto file = [&](const std::string& name) { return (dir / name).string(); };
    // -nodes leaves the key unencrypted; otherwise openssl would want a passphrase.
    const std::vector<std::string> ecKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

    auto makeAuthority = [&](const std::string& name) {
        std::vector<std::string> args{"req", "-x509", "-config", config.string()};
        args.insert(args.end(), ecKey.begin(), ecKey.end());
        args.insert(args.end(), {"-keyout", file(name + ".key"), "-out", file(name + ".crt"), "-days", "2",
                                 "-subj", "/CN=" + name + " test authority", "-extensions", "authority"});
        return runOpenssl(args, log, error);
    };
    const bool wrongHost = certificate == ServerCertificate::WrongHost;
    // Clients are given trusted.crt in all cases. Untrusted signs with the second authority, so
    // the chain does not lead to that file. WrongHost keeps the first authority and changes the
    // name, so the host check is what fails.
    const std::string signer = certificate == ServerCertificate::Untrusted ? "other" : "trusted";
    // Made even when the other authority signs, because caFile has to exist for the client to
    // load.
    if (!makeAuthority("trusted")) return false;
    if (signer != "trusted" && !makeAuthority(signer)) return false;

    std::vector<std::string> request{"req", "-new", "-config", config.string()};
    request.insert(request.end(), ecKey.begin(), ecKey.end());
    request.insert(request.end(), {"-keyout", file("server.key"), "-out", file("server.csr"), "-subj",
                                   wrongHost ? "/CN=wrong.invalid" : "/CN=127.0.0.1"});
    if (!runOpenssl(request, log, error)) return false;
    // The extensions are named here because `x509 -req` does not by default carry them over from a
    // request. Without them the certificate would lack the subjectAltName that clients match
    // against the host.
    if (!runOpenssl({"x509", "-req", "-in", file("server.csr"), "-CA", file(signer + ".crt"), "-CAkey",
                     file(signer + ".key"), "-set_serial", "2", "-days", "2", "-extfile", config.string(),
                     "-extensions", wrongHost ? "wrong_host" : "server", "-out", file("server.crt")},
                    log, error))
        return false;
    caFile = file("trusted.crt");
    return true;
}

bool HttpsTestServer::State::makeTlsContext() {
    // If a later step fails, the context stays in `ctx` and the destructor frees it.
    ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return fail("SSL_CTX_new failed");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    const std::string cert = (dir / "server.crt").string();
    const std::string key = (dir / "server.key").string();
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1) {
        char text[256];
        ERR_error_string_n(ERR_get_error(), text, sizeof text);
        // OpenSSL keeps a queue of errors per thread; leftovers could be taken for the cause of a
        // later failure.
        ERR_clear_error();
        return fail(std::string("could not load the server certificate: ") + text);
    }
    return true;
}

bool HttpsTestServer::State::listenOnLoopback() {
    // Non-blocking, because a client may hang up between poll and accept; the accept then fails at
    // once instead of stalling the thread.
    listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd < 0) return fail("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // the system picks a free port
    socklen_t length = sizeof address;
    if (bind(listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listenFd, 16) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fail("could not listen on 127.0.0.1: " + std::string(strerror(errno)));
    // getsockname has replaced the 0 with the chosen port, in network byte order.
    port = ntohs(address.sin_port);
    int wake[2];
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) return fail("pipe2 failed");
    wakeRead = wake[0];
    wakeWrite = wake[1];
    return true;
}

// Waits until `fd` is ready for `events`; false when the deadline passed or the
// server is stopping.
bool HttpsTestServer::State::waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // Worked out anew in each round, so signals that interrupt the poll cannot stretch the
        // deadline. Less than a whole millisecond left counts as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || stop.load()) return false;
        pollfd fds[2] = {{fd, events, 0}, {wakeRead, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // The wake pipe wins even if `fd` is ready too, so a stopping server does no further work
        // on the connection.
        if (ready <= 0 || fds[1].revents) return false;
        // A hang-up or an error on `fd` also ends here as ready; the read or write that follows
        // then reports it.
        return true;
    }
}

// The response to `request` ("GET /path?query HTTP/1.1 ..."); empty for a path
// that is never answered.
std::string HttpsTestServer::State::answer(const std::string& request) {
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    Response response{404, "Not Found\n", Delivery::ContentLength};
    if (method != "GET") {
        response = {405, "Method Not Allowed\n", Delivery::ContentLength};
    } else {
        std::lock_guard lock(mutex);
        // "/a?x=1" looks up "/a". Without a question mark find() gives npos and substr() returns
        // the whole target.
        const auto found = responses.find(target.substr(0, target.find('?')));
        // Copied while the lock is held, so a setResponse() from the test cannot change the body
        // while the text is put together.
        if (found != responses.end()) response = found->second;
    }
    if (response.delivery == Delivery::NoAnswer) return "";

    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    text += "Content-Type: text/plain; charset=utf-8\r\nConnection: close\r\n";
    if (response.delivery == Delivery::ContentLength)
        text += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    // Announces kCutShortBy more bytes than are sent, so the client sees the body end too early.
    // UntilClose gets no length at all, and the end of the connection marks the end of its body.
    if (response.delivery == Delivery::CutShort)
        text += "Content-Length: " + std::to_string(response.body.size() + kCutShortBy) + "\r\n";
    text += "\r\n" + response.body;
    return text;
}

void HttpsTestServer::State::serveConnection(int fd) {
    // One deadline covers handshake, request, response and the final drain, so slow steps add up
    // against the same limit.
    const auto deadline = Clock::now() + kConnectionLimit;
    SSL* ssl = SSL_new(ctx);
    if (!ssl) return;
    // `ssl` only borrows the descriptor: SSL_free leaves it open, and serve() closes it
    // afterwards.
    SSL_set_fd(ssl, fd);
    // Repeats a non-blocking TLS step until it is done; false on failure or time-out.
    auto step = [&](auto&& operation) {
        for (;;) {
            const int result = operation();
            if (result > 0) return result;
            const int why = SSL_get_error(ssl, result);
            // OpenSSL names the direction to wait for. It need not match the operation, as a
            // handshake step or a read may have to write first.
            if (why == SSL_ERROR_WANT_READ) {
                if (!waitFor(fd, POLLIN, deadline)) return 0;
            } else if (why == SSL_ERROR_WANT_WRITE) {
                if (!waitFor(fd, POLLOUT, deadline)) return 0;
            } else {
                return 0;
            }
        }
    };

    std::string request;
    bool complete = step([&] { return SSL_accept(ssl); }) > 0;
    // The blank line ends the headers, and with them the request; a body is not waited for.
    while (complete && request.find("\r\n\r\n") == std::string::npos) {
        char buffer[4096];
        const int n = step([&] { return SSL_read(ssl, buffer, sizeof buffer); });
        if (n <= 0 || request.size() + n > kMaxRequestBytes) complete = false;
        else request.append(buffer, n);
    }
    const std::string response = complete ? answer(request) : "";
    // Counted before the response goes out, so a client that has its answer finds the request
    // already counted. A request for a path that is never answered counts as well.
    if (complete) received.fetch_add(1);
    if (!response.empty()) {
        size_t sent = 0;
        while (sent < response.size()) {
            // `sent` does not change while step() repeats the call, so a retry passes the same
            // bytes and length, as OpenSSL requires.
            const int n = step([&] { return SSL_write(ssl, response.data() + sent, static_cast<int>(response.size() - sent)); });
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        SSL_shutdown(ssl);  // close_notify: the end of an UntilClose body
    }
    // Let the client read everything before the socket goes: closing with unread
    // input would reset the connection and could drop the response's tail. A
    // request that is never answered keeps the connection open instead, until the
    // client gives up.
    if (!complete || !response.empty()) ::shutdown(fd, SHUT_WR);
    char scratch[4096];
    // Reads raw bytes past the TLS layer and discards them, until the client closes, the deadline
    // passes or the server stops.
    while (waitFor(fd, POLLIN, deadline) && recv(fd, scratch, sizeof scratch, 0) > 0) {
    }
    SSL_free(ssl);
    // Errors left in this thread's queue could make SSL_get_error misjudge the next connection.
    ERR_clear_error();
}

void HttpsTestServer::State::serve() {
    // A client that hangs up mid-write must not end the test process: SIGPIPE from
    // this thread's writes stays blocked (and pending) on this thread only.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    while (!stop.load()) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        // A time-out, a poll error or a wake-up leads back to the test of `stop`.
        if (poll(fds, 2, 1000) <= 0 || fds[1].revents) continue;
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Connections are served one at a time, so one that is never answered holds up the next
        // until its client leaves or its time limit passes.
        serveConnection(fd);
        close(fd);
    }
}

HttpsTestServer::HttpsTestServer(ServerCertificate certificate) : state_(std::make_unique<State>()) {
    state_->certificate = certificate;
}

HttpsTestServer::~HttpsTestServer() {
    State& s = *state_;
    // Set before the wake byte is written, so the thread finds the flag up when the byte rouses
    // it. The byte is not read back, which keeps the pipe readable for later waits too.
    s.stop.store(true);
    if (s.wakeWrite >= 0) {
        const char byte = 1;
        (void)!write(s.wakeWrite, &byte, 1);
    }
    // The thread uses the descriptors and the context, so it has to be finished before they are
    // released below. It is not joinable if start() was not called or failed.
    if (s.thread.joinable()) s.thread.join();
    for (int fd : {s.listenFd, s.wakeRead, s.wakeWrite})
        if (fd >= 0) close(fd);
    if (s.ctx) SSL_CTX_free(s.ctx);
    if (!s.dir.empty()) {
        std::error_code ignored;
        fs::remove_all(s.dir, ignored);
    }
}

void HttpsTestServer::setFile(const std::string& path, std::string body) { setResponse(path, 200, std::move(body)); }

void HttpsTestServer::setResponse(const std::string& path, int status, std::string body, Delivery delivery) {
    // The server thread looks responses up under the same lock, so one can be added or replaced
    // while it runs.
    std::lock_guard lock(state_->mutex);
    state_->responses[path] = {status, std::move(body), delivery};
}

bool HttpsTestServer::start() {
    State& s = *state_;
    if (s.thread.joinable()) return s.fail("the server was already started");
    // The order matters: the TLS context loads the files made by the first step, and the thread
    // started below needs both the context and the listening socket.
    if (!s.makeCertificates() || !s.makeTlsContext() || !s.listenOnLoopback()) return false;
    try {
        s.thread = std::thread([&s] { s.serve(); });
    } catch (const std::exception& e) {
        return s.fail(std::string("could not start the server thread: ") + e.what());
    }
    return true;
}

const std::string& HttpsTestServer::error() const { return state_->error; }
// 0 until start() has bound the socket, so host() and url() are of use only after that.
int HttpsTestServer::port() const { return state_->port; }
std::string HttpsTestServer::host() const { return "127.0.0.1:" + std::to_string(state_->port); }
std::string HttpsTestServer::url(const std::string& path) const { return "https://" + host() + path; }
const std::string& HttpsTestServer::caFile() const { return state_->caFile; }
int HttpsTestServer::requestsReceived() const { return state_->received.load(); }

}  // namespace testsupport
