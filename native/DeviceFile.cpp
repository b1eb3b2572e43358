/*
 * Parses the JSON description of a simulated device and picks its answer to a given request. Both
 * public parsers read their input into a Json value and hand it to ParseDevice, which takes info,
 * answers and inject in that order, with one JsonReader carrying the failure state. Once a check
 * has failed the later stages are skipped and no partly filled DeviceFile is returned. On a parsed
 * device, answerFor finds a rule by message number and then an entry by request count.
 */
#include "native/DeviceFile.h"

#include "engine/json/JsonReader.h"

#include <algorithm>
#include <cctype>

namespace native {

// An entry under the number wins, even for a number that ExpectsAnswer rejects; the default rule
// serves only the expected ones. A null entry in the file is an empty rule here: it means no
// answer and does not fall back to the default.
std::optional<Answer> DeviceFile::answerFor(int64_t number, size_t nth) const {
    const AnswerRule* rule = nullptr;
    if (auto it = byNumber.find(number); it != byNumber.end())
        rule = &it->second;
    else if (ExpectsAnswer(number))
        rule = &defaultRule;
    if (!rule || rule->empty()) return std::nullopt;
    // With two entries, requests 0, 1 and 2 get entries 0, 1 and 1, and the entry may itself be
    // nullopt. The empty test above keeps size() - 1 from wrapping round.
    return (*rule)[std::min(nth, rule->size() - 1)];
}

bool DeviceFile::setInfoMember(const std::string& member, engine::Json value) {
    if (!info.is_object()) return false;
    info[member] = std::move(value);
    // The text is a dump of the object, so it has to be rebuilt after each change or getInfo would
    // return the old members.
    infoText = info.dump();
    return true;
}

bool ExpectsAnswer(int64_t n) {
    if (n < 100 || n > 599) return false;
    // 205 splits into channel 2 and event 5. The bounds above keep the channel within 1 to 5.
    const int64_t channel = n / 100, event = n % 100;
    switch (event) {
        case 1:
        case 2:
        case 5: return true;
        case 7: return channel >= 3;  // Huawei, Ohayoo, XiaoMi log in
        case 8: return channel <= 3;  // OPPO, VIVO, Huawei play interstitial videos
        default: return false;
    }
}

namespace {
// The order fixes the ids, each one more than its index. The count 5 is written out in both
// functions below, and ExpectsAnswer has its own upper bound, so a new channel touches all of
// them.
const char* const kChannelNames[] = {"oppo", "vivo", "huawei", "ohayoo", "xiaomi"};
}

int ChannelId(const std::string& name) {
    std::string lower = name;
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (int i = 0; i < 5; ++i)
        if (lower == kChannelNames[i]) return i + 1;
    return 0;
}

std::string ChannelName(int id) { return id >= 1 && id <= 5 ? kChannelNames[id - 1] : ""; }

namespace {

std::optional<Answer> ReadAnswer(engine::JsonReader& c, const engine::Json& j, const std::string& place) {
    if (!c.object(j, place, "null or an answer object {\"code\", \"delay\", \"text\"}", {"code", "delay", "text"}))
        return std::nullopt;
    Answer a;
    // An absent member keeps the Answer default: {"delay": 2} means code 1 after 2 seconds. The
    // value_or(0) applies only when the reader returns nothing.
    if (auto it = j.find("code"); it != j.end())
        a.code = c.integer(*it, place + ".code", "an integer result code").value_or(0);
    if (auto it = j.find("delay"); it != j.end())
        a.delay = c.number(*it, place + ".delay", "a number of seconds, 0 or more", 0).value_or(0);
    if (auto it = j.find("text"); it != j.end()) a.text = c.text(*it, place + ".text", "a text (the raw answer)");
    if (c.failed()) return std::nullopt;
    return a;
}

AnswerRule ReadRule(engine::JsonReader& c, const engine::Json& j, const std::string& place) {
    AnswerRule r;
    if (j.is_null()) return r;
    if (!j.is_array()) {
        // A single answer becomes a list of one, which answerFor then repeats for each later
        // request.
        r.push_back(ReadAnswer(c, j, place));
        return r;
    }
    if (j.empty()) c.fail(place, "a non-empty list of answers (null: never answer)");
    // A null entry keeps its place as nullopt, so [null, {}] leaves the first request unanswered
    // and answers from the second on.
    for (size_t i = 0; i < j.size() && !c.failed(); ++i)
        r.push_back(j[i].is_null() ? std::nullopt : ReadAnswer(c, j[i], place + "[" + std::to_string(i) + "]"));
    return r;
}

std::optional<DeviceFile> ParseDevice(const engine::Json& root, std::string displayName, std::string& error) {
    engine::JsonReader c(displayName);
    DeviceFile d;
    d.file = std::move(displayName);
    c.object(root, "the top level", "a JSON object with \"info\" or \"info_text\"",
             {"info", "info_text", "answers", "inject"});

    const auto info = root.find("info"), infoText = root.find("info_text");
    if (!c.failed()) {
        if (info != root.end() && infoText != root.end()) {
            c.fail("info_text", "either \"info\" or \"info_text\", not both");
        } else if (info != root.end()) {
            if (!info->is_object()) c.fail("info", "an object (what getInfo returns)");
            // The object is kept beside its text for setInfoMember to edit. With info_text it
            // stays null, which is how setInfoMember knows to refuse.
            d.info = *info;
            d.infoText = info->dump();
        } else if (infoText != root.end()) {
            d.infoText = c.text(*infoText, "info_text", "a text (what getInfo returns, as it stands)").value_or("");
        } else {
            c.fail("the top level", "a member \"info\" (an object) or \"info_text\" (a text)");
        }
    }

    if (auto answers = root.find("answers"); !c.failed() && answers != root.end()) {
        if (!answers->is_object()) c.fail("answers", "an object of rules by message number and \"default\"");
        for (auto it = answers->begin(); !c.failed() && it != answers->end(); ++it) {
            const std::string place = "answers." + it.key();
            if (it.key() == "default")
                d.defaultRule = ReadRule(c, it.value(), place);
            else if (auto n = engine::ParseNumberText<int64_t>(it.key()))
                d.byNumber[*n] = ReadRule(c, it.value(), place);
            else
                c.fail(place, "\"default\" or a message number such as \"205\"");
        }
    }

    if (auto inject = root.find("inject"); !c.failed() && inject != root.end()) {
        if (!inject->is_array()) c.fail("inject", "a list of {\"at\": seconds, \"text\": text}");
        for (size_t i = 0; !c.failed() && i < inject->size(); ++i) {
            const engine::Json& item = (*inject)[i];
            const std::string place = "inject[" + std::to_string(i) + "]";
            if (!c.object(item, place, "an object {\"at\": seconds, \"text\": text}", {"at", "text"})) break;
            Injection in;
            // A missing member is passed on as null, so it meets the same type check as a wrong
            // value.
            in.at = c.number(item.value("at", engine::Json()), place + ".at",
                             "a number of seconds since start, 0 or more", 0).value_or(0);
            in.text = c.text(item.value("text", engine::Json()), place + ".text", "a text to deliver as it stands")
                          .value_or("");
            d.inject.push_back(std::move(in));
        }
    }
    if (c.failed()) {
        error = c.error();
        return std::nullopt;
    }
    // Injections go out in time order; those at one time in file order.
    std::stable_sort(d.inject.begin(), d.inject.end(), [](auto& a, auto& b) { return a.at < b.at; });
    return d;
}

}  // namespace

std::optional<DeviceFile> ParseDeviceText(const std::string& text, std::string displayName, std::string& error) {
    const engine::Json root = engine::ReadJsonText(text, displayName, error);
    if (!error.empty()) return std::nullopt;
    return ParseDevice(root, std::move(displayName), error);
}

std::optional<DeviceFile> ParseDeviceFile(const std::filesystem::path& path, std::string displayName,
                                          std::string& error) {
    const engine::Json root = engine::ReadJsonFile(path, displayName, error);
    if (!error.empty()) return std::nullopt;
    return ParseDevice(root, std::move(displayName), error);
}

}  // namespace native
