#include "game/PrefsCommand.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/prefs/Preferences.h"
#include "game/JsonValues.h"

#include <algorithm>
#include <ostream>

int RunPrefsCommand(const PrefsOptions& options, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir = options.dataDir ? std::filesystem::path(*options.dataDir)
                                                      : engine::Preferences::defaultDir();
    std::vector<engine::PrefEntry> entries;
    // Reading never makes a store where there is none.
    if (std::filesystem::exists(dir / "prefs.sqlite")) {
        engine::Log log;
        log.setStderr(false);
        log.addSink([&err](engine::LogLevel level, const std::string& text) {
            err << "game prefs: [" << engine::LogLevelName(level) << "] " << text << '\n';
        });
        engine::Preferences prefs(dir, &log);
        entries = prefs.all();
    }
    if (options.key) {
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto& p) { return p.key == *options.key; });
        if (it == entries.end()) {
            err << "game prefs: no key \"" << *options.key << "\" in " << (dir / "prefs.sqlite").string() << '\n';
            return 1;
        }
        const engine::Json v = PrefValueJson(*it);
        out << (v.is_string() ? v.get<std::string>() : DumpJson(v)) << '\n';
        return 0;
    }
    engine::Json all = engine::Json::object();
    for (const auto& p : entries) all[p.key] = {{"type", PrefTypeName(p.type)}, {"value", PrefValueJson(p)}};
    out << all.dump(2, ' ', false, engine::Json::error_handler_t::replace) << '\n';
    return 0;
}
