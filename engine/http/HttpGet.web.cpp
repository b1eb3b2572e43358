// HttpGet in the page: the browser's fetch (emscripten_fetch), which answers on the
// page's own task queue; there is no worker thread. The browser checks certificates
// against its own store (HttpOptions::caFile has no meaning here) and follows
// redirects itself.
#include "engine/http/HttpGet.h"

#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {
namespace {

const std::string kNothing;

size_t bodyLimit(long maxBodyBytes) { return static_cast<size_t>(std::max(0L, maxBodyBytes)); }

unsigned long timeoutMs(double seconds) {
    if (!(seconds >= 0.001)) return 1;  // also NaN
    return static_cast<unsigned long>(std::lround(std::min(seconds, 86400.0) * 1000));
}

bool HttpUrl(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace

HttpGet::HttpGet(std::string url, HttpOptions options) : url_(std::move(url)), options_(std::move(options)) {
    if (!HttpUrl(url_)) {
        finish(0, "only http and https URLs are fetched");
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = timeoutMs(options_.timeoutSeconds);
    attr.userData = this;
    attr.onsuccess = [](emscripten_fetch_t* f) { static_cast<HttpGet*>(f->userData)->answered(f); };
    attr.onerror = [](emscripten_fetch_t* f) { static_cast<HttpGet*>(f->userData)->answered(f); };
    multi_ = emscripten_fetch(&attr, url_.c_str());
    if (!multi_ && !done()) finish(0, "the page could not start the request");
}

HttpGet::~HttpGet() {
    // Closing an unfinished fetch calls onerror once more: the flag keeps that call
    // from touching this request while it goes.
    cancel_.store(true, std::memory_order_release);
    if (multi_) emscripten_fetch_close(static_cast<emscripten_fetch_t*>(multi_));
}

bool HttpGet::ok() const { return done() && ok_; }
long HttpGet::status() const { return done() ? status_ : 0; }
const std::string& HttpGet::error() const { return done() ? error_ : kNothing; }
const std::string& HttpGet::body() const { return done() ? body_ : kNothing; }

void HttpGet::finish(long status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    ok_ = error_.empty();
    done_.store(true, std::memory_order_release);
}

void HttpGet::answered(void* fetch) {
    auto* f = static_cast<emscripten_fetch_t*>(fetch);
    if (cancel_.load(std::memory_order_acquire) || done()) return;
    const long status = f->status;
    std::string error;
    const size_t limit = bodyLimit(options_.maxBodyBytes);
    if (status == 0) {
        error = f->statusText[0] ? fmt::format("request failed: {}", f->statusText) : "request failed";
    } else if (f->numBytes > limit) {
        error = fmt::format("response body larger than {} bytes", limit);
    } else {
        body_.assign(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
        if (status < 200 || status > 299) error = fmt::format("HTTP {}", status);
    }
    multi_ = nullptr;
    emscripten_fetch_close(f);
    finish(status, std::move(error));
}

// The native build's transfer loop and body callback have no use here.
void HttpGet::run() {}
size_t HttpGet::onBody(char*, size_t, size_t, void*) { return 0; }

}  // namespace engine
