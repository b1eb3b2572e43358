// What a request hands back once it is done, the same with libcurl (HttpGet.cpp) and
// in the page (HttpGet.web.cpp): both builds compile this file.
#include "engine/http/HttpGet.h"

#include <utility>

namespace engine {
namespace {

const std::string kNothing;

}  // namespace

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

}  // namespace engine
