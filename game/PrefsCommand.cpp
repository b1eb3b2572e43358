/*
 * Prints one stored preference or all of them, from a single read of the whole store. Results go
 * to out and complaints to err, so a caller can pipe the values on. A failed read returns before
 * any output.
 */
#include "game/PrefsCommand.h"

#include "engine/json/Json.h"
#include "engine/prefs/Preferences.h"
#include "game/JsonValues.h"

#include <algorithm>
#include <ostream>

int RunPrefsCommand(const PrefsOptions& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = options.dataDir ? std::filesystem::path(*options.dataDir)
                                                      : engine::Preferences::defaultDir();
    // Reading changes nothing: no store is made where there is none, and a file that
    // is not a sound store is reported, never moved aside.
    std::vector<engine::PrefEntry> entries;
    std::string problem;
    if (!engine::Preferences::readStore(dir, entries, problem)) {
        err << "game prefs: " << (dir / "prefs.sqlite").string() << " is not a sound preferences store (" << problem
            << "); nothing was changed\n";
        return 2;
    }
    if (options.key) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& p) { return p.key == *options.key; });
        if (it == entries.end()) {
            err << "game prefs: no key \"" << *options.key << "\" in " << (dir / "prefs.sqlite").string() << '\n';
            return 1;
        }
        const engine::Json v = PrefValueJson(*it);
        // A text is printed raw, without JSON quotes or escapes; numbers go through DumpJson.
        out << (v.is_string() ? v.get<std::string>() : DumpJson(v)) << '\n';
        return 0;
    }
    engine::Json all = engine::Json::object();
    // Each inner list holds pairs that start with a string, which the JSON library turns into an
    // object, not an array.
    for (const auto& p : entries) all[p.key] = {{"type", PrefTypeName(p.type)}, {"value", PrefValueJson(p)}};
    // Invalid UTF-8 in a stored text would make a strict dump throw; it is replaced here.
    out << all.dump(2, ' ', false, engine::Json::error_handler_t::replace) << '\n';
    return 0;
}
