// HttpGet in the page: the browser's fetch (emscripten_fetch), which answers on the
// page's own task queue; there is no worker thread. The browser checks certificates
// against its own store (HttpOptions::caFile has no meaning here) and follows
// redirects itself.
#include "engine/http/HttpGet.h"
#include "engine/http/HttpLimits.h"

#include <emscripten/fetch.h>
#include <fmt/format.h>

#include <cstring>
#include <utility>

namespace engine {
namespace {

bool HttpUrl(const std::string& url) { return url.starts_with("https://") || url.starts_with("http://"); }

// Frees a fetch whose request has its answer or is gone. Closing a fetch that the
// browser has not finished calls its error callback once more (a timeout leaves it
// unfinished): the callback is unhooked first, so that nothing answers twice.
void Close(emscripten_fetch_t* f) {
    f->__attributes.onerror = nullptr;
    emscripten_fetch_close(f);
}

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
    attr.timeoutMSecs = static_cast<unsigned long>(HttpTimeoutMs(options_.timeoutSeconds));
    attr.userData = this;
    // The browser answered. A request that went before its answer left the fetch
    // open (userData null), since emscripten's close does not stop the browser's
    // transfer, which would later write into a freed fetch: the answer closes it.
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* f) {
        if (auto* request = static_cast<HttpGet*>(f->userData))
            request->answered(f);
        else
            Close(f);
    };
    // (An answer given at once, inside the call, has closed its fetch already.)
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, url_.c_str());
    if (!done()) multi_ = fetch;
    if (!multi_ && !done()) finish(0, "the page could not start the request");
}

HttpGet::~HttpGet() {
    // An unfinished fetch stays open until its answer comes, which then finds no
    // request and closes it; the timeout bounds how long that takes.
    if (multi_) static_cast<emscripten_fetch_t*>(multi_)->userData = nullptr;
}

void HttpGet::answered(void* fetch) {
    auto* f = static_cast<emscripten_fetch_t*>(fetch);
    if (done()) return;
    const long status = f->status;
    std::string error;
    const size_t limit = HttpBodyLimit(options_.maxBodyBytes);
    if (status == 0) {
        error = f->statusText[0] ? fmt::format("request failed: {}", f->statusText) : "request failed";
    } else if (f->numBytes > limit) {
        error = fmt::format("response body larger than {} bytes", limit);
    } else {
        body_.assign(f->data ? f->data : "", static_cast<size_t>(f->numBytes));
        if (status < 200 || status > 299) error = fmt::format("HTTP {}", status);
    }
    multi_ = nullptr;
    Close(f);
    finish(status, std::move(error));
}

// The native build's transfer loop and body callback have no use here.
void HttpGet::run() {}
size_t HttpGet::onBody(char*, size_t, size_t, void*) { return 0; }

}  // namespace engine
