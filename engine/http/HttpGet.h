#pragma once
// One HTTP(S) GET request, run on its own worker thread and polled from the main
// thread (a timed routine checks done() once per frame).
//
// The request starts in the constructor. Until done() reads true the results are
// not there yet: ok() reads false, status() 0 and the strings empty. Once done()
// reads true the results never change again and may be read without a lock.
//
// Certificates are always checked (peer and host name); only http and https URLs
// are fetched and redirects are not followed. Nothing here throws or blocks the
// caller, except the destructor, which aborts an unfinished transfer and waits
// only for the worker to notice (milliseconds, not the remaining timeout).
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

struct HttpOptions {
    // Certificate authorities to trust, as a PEM file; empty: the system's store.
    std::string caFile;
    // Whole transfer, in seconds (at least 1 ms; there is no "never"); the connect
    // phase gets at most min(5, this).
    double timeoutSeconds = 10;
    // A body larger than this fails the request (bytes as received; below 0 counts
    // as 0).
    long maxBodyBytes = 1 << 20;
};

class HttpGet {
public:
    HttpGet(std::string url, HttpOptions options);
    ~HttpGet();
    HttpGet(const HttpGet&) = delete;
    HttpGet& operator=(const HttpGet&) = delete;

    // Finished, with success or an error.
    bool done() const { return done_.load(std::memory_order_acquire); }

    // Transfer completed and the HTTP status is 200..299.
    bool ok() const;
    // HTTP status of the response, 0 when none arrived.
    long status() const;
    // Empty when ok(); otherwise libcurl's description of the failure, "HTTP <status>"
    // for a status outside 200..299, or "response body larger than <n> bytes".
    const std::string& error() const;
    // The body as received, also for a status outside 200..299; empty when the
    // transfer itself failed (a cut-off body is never handed out).
    const std::string& body() const;
    const std::string& url() const { return url_; }

private:
    void run();
    void finish(long status, std::string error);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    // In the page: the browser's fetch answered (HttpGet.web.cpp).
    void answered(void* fetch);

    const std::string url_;
    const HttpOptions options_;

    // Written by the worker before done_ is set, read by the caller after.
    bool ok_ = false;
    long status_ = 0;
    std::string error_;
    std::string body_;
    bool bodyTooLarge_ = false;

    std::atomic<bool> done_{false};
    std::atomic<bool> cancel_{false};
    // The worker's libcurl multi handle while it runs, so that the destructor can
    // wake its wait; null before and after. In the page: the unfinished fetch.
    std::mutex wakeMutex_;
    void* multi_ = nullptr;
    std::thread worker_;
};

}  // namespace engine
