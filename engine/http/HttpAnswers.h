#pragma once
// The answers a run's HTTP requests got, so that a recorded run replays with the same
// ones. A request is known by its number in the run (0 for the first made); its
// answer by what came back and by how many times the game asked whether it was done
// before it was. A recording run hears every answer as the game first sees it; a
// replay hands the recorded answers back in place of the network, at the same
// question, so the game sees each in the same frame as when it was recorded.
#include "engine/core/Service.h"
#include "engine/http/HttpGet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Engine;

struct HttpAnswer {
    int64_t request = 0;
    std::string url;
    int64_t polls = 0;  // times done() read false before it read true
    long status = 0;    // 0: no response arrived
    std::string error;  // empty: the request succeeded
    std::string body;
};

class HttpAnswers : public Service {
public:
    explicit HttpAnswers(Engine&) {}

    // Replaying: requests are answered from `recorded` alone; one it lacks never
    // finishes (it had not finished when the recording ended).
    bool replaying = false;
    std::map<int64_t, HttpAnswer> recorded;
    // An answer the game has just seen (recording or replaying).
    std::function<void(const HttpAnswer&)> onAnswer;
    // Replaying: the first request whose URL is not the recorded one, said in words.
    std::string mismatch;

    int64_t nextRequest = 0;
};

// One GET as the game makes it: over the network, or from the recorded answers in a
// replay. Poll done() once per frame, then read the results as HttpGet's.
class HttpRequest {
public:
    HttpRequest(Engine& engine, std::string url, HttpOptions options);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool done();
    bool ok() const;
    long status() const;
    const std::string& error() const;
    const std::string& body() const;

private:
    HttpAnswers& answers_;
    std::unique_ptr<HttpGet> live_;  // none in a replay
    HttpAnswer seen_;                // once done
    bool done_ = false;
    int64_t polls_ = 0;
};

}  // namespace engine
