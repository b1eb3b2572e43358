#include "game/WiringCommand.h"

#include "engine/json/Json.h"
#include "engine/scene/SceneFile.h"
#include "game/JsonValues.h"

#include <algorithm>
#include <ostream>

namespace {

namespace fs = std::filesystem;
using engine::Json;

// The folders of the data folder that hold scene and template files.
constexpr const char* kSceneFolders[] = {"scenes", "UI", "Prefabs"};

// A list of calls as a scene file binds them: objects each naming a method.
bool IsBoundCallList(const Json& j) {
    return j.is_array() && !j.empty() &&
           std::all_of(j.begin(), j.end(), [](const Json& c) { return c.is_object() && c.contains("method"); });
}

std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Prints the bindings found under `value`, the field `field` of a component (an
// event nested in a list or an object is named by its place: "triggers[0].callback").
void PrintBindings(const Json& value, const std::string& field, const std::string& owner, std::ostream& out,
                   size_t& count) {
    if (IsBoundCallList(value)) {
        for (const Json& call : value) {
            const auto arg = call.find("arg");
            out << "  " << owner << '.' << field << " -> " << Text(call, "object") << ": " << Text(call, "component")
                << '.' << Text(call, "method") << '(' << (arg == call.end() ? "" : DumpJson(*arg)) << ")\n";
            ++count;
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i)
            PrintBindings(value[i], field + "[" + std::to_string(i) + "]", owner, out, count);
    } else if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            PrintBindings(it.value(), field + "." + it.key(), owner, out, count);
    }
}

// The path by which a file's references name node `index`: from the scene's roots,
// or from the template's root ("." for the root itself).
std::string NodePath(const engine::SceneFile& file, int index) {
    std::vector<std::string> names;
    for (int i = index; i >= 0; i = file.nodes[i].parent) names.push_back(Text(*file.nodes[i].json, "name"));
    if (file.isTemplate) names.pop_back();
    if (names.empty()) return ".";
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
    return path;
}

// Prints one file's bindings under its heading; false (with the error) when it does
// not read.
bool PrintFile(const fs::path& path, const std::string& shownName, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto file = engine::ParseSceneFile(path, shownName, error);
    if (!file) {
        err << "game wiring: " << error << '\n';
        return false;
    }
    out << shownName << ":\n";
    size_t count = 0;
    for (size_t i = 0; i < file->nodes.size(); ++i) {
        const Json& node = *file->nodes[i].json;
        const auto components = node.find("components");
        if (components == node.end() || !components->is_array()) continue;
        const std::string objectPath = NodePath(*file, static_cast<int>(i));
        for (const Json& c : *components) {
            if (!c.is_object()) continue;
            const std::string owner = objectPath + ": " + Text(c, "class");
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "class") PrintBindings(it.value(), it.key(), owner, out, count);
        }
    }
    if (count == 0) out << "  (no bound calls)\n";
    return true;
}

}  // namespace

int RunWiringCommand(const WiringOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path& assets = options.assetsDir;
    if (options.scene) {
        const std::string& name = *options.scene;
        for (const fs::path& candidate : {assets / "scenes" / (name + ".json"), assets / (name + ".json")})
            if (fs::is_regular_file(candidate))
                return PrintFile(candidate, fs::relative(candidate, assets).string(), out, err) ? 0 : kExitBadInput;
        err << "game wiring: no scene \"" << name << "\" (" << (assets / "scenes" / (name + ".json")).string()
            << ") and no template of that path (" << (assets / (name + ".json")).string() << ")\n";
        return kExitBadInput;
    }
    std::vector<fs::path> files;
    for (const char* folder : kSceneFolders) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(assets / folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    bool allRead = true;
    for (const fs::path& f : files) allRead = PrintFile(f, fs::relative(f, assets).string(), out, err) && allRead;
    return allRead ? 0 : kExitBadInput;
}
