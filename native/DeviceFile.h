#pragma once
// A device file: how the simulated device answers (JSON).
//
//   {"info": {"mServertype": "public_server", "mChannel": 2, "mCompany": "...", "mQQ": "..."},
//    "answers": {"default": {"code": 1, "delay": 0.2},
//                "205": [{"code": 0}, {"code": 1, "delay": 1.5}],
//                "102": null},
//    "inject": [{"at": 4.0, "text": "{not json"}]}
//
// "info" is what getInfo returns, written out as a JSON text; "info_text" gives the
// raw text instead (an empty or broken answer). One of the two is required.
//
// Answers. The device answers the requests that expect an answer (see
// ExpectsAnswer); the others are recorded and not answered. "default" is the rule for
// every answered request (absent: success at once); an entry under a message number
// is the rule for that number, answered or not. A rule is null (never answer), one
// answer, or a list used in turn, one entry per request of that number, its last
// entry repeating (null entries allowed). An answer has "code" (integer, default 1),
// "delay" (seconds of unscaled time after the request, default 0) and, optionally,
// "text": the raw text sent in place of {"iMsgId": n, "iPararm1": code}.
//
// "inject" delivers raw texts at given unscaled times (seconds since start), to test
// what bad input does.
#include "engine/core/ClassRegistry.h"
#include "engine/json/Json.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace native {

struct Answer {
    int64_t code = 1;
    double delay = 0;
    std::optional<std::string> text;  // raw answer text in place of the JSON result
};

// One entry per request in turn, the last one repeating; nullopt: no answer.
using AnswerRule = std::vector<std::optional<Answer>>;

struct Injection {
    double at = 0;
    std::string text;
};

struct DeviceFile {
    std::string file;       // as given, for messages
    engine::Json info;      // the info object, or null when the file gives info_text
    std::string infoText;   // what getInfo returns
    AnswerRule defaultRule{Answer{}};
    std::map<int64_t, AnswerRule> byNumber;
    std::vector<Injection> inject;

    // The rule for the n-th request (from 0) of message `number`: its answer, or
    // nullopt when that request is not answered.
    std::optional<Answer> answerFor(int64_t number, size_t nth) const;

    // Change one member of the info object and the text getInfo returns. False (and
    // nothing changed) when the file gives a raw info_text.
    bool setInfoMember(const std::string& member, engine::Json value);
};

// True for the requests that the game waits on: ad and game-centre initialisation
// and the rewarded video on every channel (events 1, 2, 5), the login on Huawei,
// Ohayoo and XiaoMi (event 7), the interstitial video on OPPO, VIVO and Huawei
// (event 8). Message number = 100 x channel + event, channels 1 to 5.
bool ExpectsAnswer(int64_t messageNumber);

// The channel id of a channel name ("oppo", "vivo", "huawei", "ohayoo", "xiaomi", any
// case), or 0; and the name of a channel id 1 to 5, or "".
int ChannelId(const std::string& name);
std::string ChannelName(int id);

// Parses a device file. On failure returns nullopt and sets `error` to a message that
// names the file, the place in it and what was expected.
std::optional<DeviceFile> ParseDeviceFile(const std::filesystem::path& path, std::string displayName,
                                          std::string& error);
std::optional<DeviceFile> ParseDeviceText(const std::string& text, std::string displayName, std::string& error);

}  // namespace native
