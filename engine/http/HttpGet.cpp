#include "engine/http/HttpGet.h"
#include "engine/http/HttpLimits.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// libcurl's process-wide set-up is not thread-safe; the first request does it, on the
// thread that makes the request. Done there rather than on the worker, TLS is set up
// before whoever made the request finishes its own construction, so its clean-up at
// process exit comes after that owner is gone (a worker set up TLS while the process
// was exiting, and crashed in it).
bool curlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

}  // namespace

HttpGet::HttpGet(std::string url, HttpOptions options) : url_(std::move(url)), options_(std::move(options)) {
    curlReady();
    try {
        worker_ = std::thread([this] {
            try {
                run();
            } catch (...) {  // only allocation can throw in there
                if (!done()) finish(0, "request failed: out of memory");
            }
        });
    } catch (...) {
        finish(0, "could not start the request thread");
    }
}

HttpGet::~HttpGet() {
    cancel_.store(true, std::memory_order_release);
    {
        std::lock_guard lock(wakeMutex_);
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    if (worker_.joinable()) worker_.join();
}

size_t HttpGet::onBody(char* data, size_t size, size_t count, void* self) {
    auto* get = static_cast<HttpGet*>(self);
    const size_t n = size * count;
    if (n > HttpBodyLimit(get->options_.maxBodyBytes) - get->body_.size()) {
        get->bodyTooLarge_ = true;
        return 0;  // anything but n aborts the transfer
    }
    try {
        get->body_.append(data, n);
    } catch (...) {
        return 0;
    }
    return n;
}

void HttpGet::run() {
    if (!curlReady()) return finish(0, "libcurl could not be initialised");
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    if (!easy || !multi) {
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        return finish(0, "libcurl could not create a transfer");
    }

    char errorText[CURL_ERROR_SIZE] = {};
    CURLcode setup = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(easy, option, value);
    };
    const long totalMs = HttpTimeoutMs(options_.timeoutSeconds);
    set(CURLOPT_URL, url_.c_str());
    set(CURLOPT_HTTPGET, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_DEFAULT_PROTOCOL, "https");  // a URL without a scheme is not sent in clear
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options_.caFile.empty()) {
        // Trust exactly the given authorities, not the system's store beside them.
        set(CURLOPT_CAINFO, options_.caFile.c_str());
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_TIMEOUT_MS, totalMs);
    set(CURLOPT_CONNECTTIMEOUT_MS, std::min(5000L, totalMs));
    // Destroying the request while a host name is being resolved must not wait for
    // the resolver thread; libcurl lets that thread finish and clean up on its own.
    set(CURLOPT_QUICK_EXIT, 1L);
    if (options_.maxBodyBytes > 0) set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
    set(CURLOPT_WRITEFUNCTION, &HttpGet::onBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(this));
    set(CURLOPT_ERRORBUFFER, errorText);
    if (setup != CURLE_OK) {
        curl_multi_cleanup(multi);
        curl_easy_cleanup(easy);
        return finish(0, curl_easy_strerror(setup));
    }

    curl_multi_add_handle(multi, easy);
    {
        std::lock_guard lock(wakeMutex_);
        multi_ = multi;
    }
    // The wait is short and woken by the destructor, so an abort takes effect at once.
    bool cancelled = false;
    CURLMcode driven = CURLM_OK;
    for (;;) {
        if (cancel_.load(std::memory_order_acquire)) {
            cancelled = true;
            break;
        }
        int running = 0;
        driven = curl_multi_perform(multi, &running);
        if (driven != CURLM_OK || running == 0) break;
        driven = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (driven != CURLM_OK) break;
    }
    {
        std::lock_guard lock(wakeMutex_);
        multi_ = nullptr;
    }

    CURLcode result = CURLE_FAILED_INIT;  // replaced by the transfer's own result
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);

    std::string error;
    if (cancelled) {
        error = "request cancelled";
    } else if (driven != CURLM_OK) {
        error = curl_multi_strerror(driven);
    } else if (bodyTooLarge_ || result == CURLE_FILESIZE_EXCEEDED) {
        error = fmt::format("response body larger than {} bytes", HttpBodyLimit(options_.maxBodyBytes));
    } else if (result != CURLE_OK) {
        error = errorText[0] ? errorText : curl_easy_strerror(result);
    } else if (status < 200 || status > 299) {
        error = fmt::format("HTTP {}", status);
    }
    if (result != CURLE_OK) body_.clear();
    finish(status, std::move(error));
}

}  // namespace engine
