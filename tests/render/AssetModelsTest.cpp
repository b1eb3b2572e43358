// The game's own scenes and their models: every model a scene or template names
// reads, and every clip an animator plays on a model's object is a clip of that
// model.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/model/Models.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>
#include <string>

namespace {

namespace fs = std::filesystem;

// Walks the JSON files under the assets folder and checks that the models they name load and have
// the clips their animators ask for. CollectUses gathers one Use for each object with a model, and
// the test then loads each model once and looks up the clips of the controller's states in it.
// ReadJson does not throw on bad text but returns a discarded value, so callers must check the
// result before using it.
engine::Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return engine::Json::parse(in, nullptr, false);
}

// What an object of a scene or template file asks of its model: the file, and
// the clips its animator's controller names.
struct Use {
    std::string model;
    std::string controller;
    // File and object name, used only in failure messages.
    std::string where;
};

void CollectUses(const engine::Json& j, const std::string& where, std::vector<Use>& out) {
    if (j.is_array()) {
        for (const engine::Json& v : j) CollectUses(v, where, out);
        return;
    }
    if (!j.is_object()) return;
    // Components are read here and not searched further; the loop at the end descends into the
    // other members to reach nested objects.
    if (auto c = j.find("components"); c != j.end() && c->is_array()) {
        Use use{"", "", where + ": " + j.value("name", std::string("?"))};
        for (const engine::Json& comp : *c) {
            const std::string cls = comp.value("class", std::string());
            if (cls == "Model") use.model = comp.value("asset", std::string());
            if (cls == "Animator") use.controller = comp.value("controller", std::string());
        }
        // An animator without a model is dropped, as there are no clips to compare it with.
        if (!use.model.empty()) out.push_back(use);
    }
    for (const auto& [key, value] : j.items())
        if (key != "components") CollectUses(value, where, out);
}

TEST(AssetModels, EveryNamedModelIsThereAndHasTheClipsItsAnimatorPlays) {
    const fs::path assets = BATTLEFALL_ASSETS_DIR;
    engine::Engine engine(assets);
    engine.log().setStderr(false);
    std::vector<Use> uses;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        const engine::Json j = ReadJson(entry.path());
        ASSERT_FALSE(j.is_discarded()) << entry.path();
        CollectUses(j, fs::relative(entry.path(), assets).string(), uses);
    }
    // Without this, a wrong folder or a changed file layout would let the test pass with nothing
    // checked.
    ASSERT_FALSE(uses.empty());
    std::map<std::string, std::shared_ptr<const engine::ModelAsset>> models;
    for (const Use& use : uses) {
        // A reference into the map: the first use of a path inserts a null pointer, which the load
        // below fills for later uses.
        auto& model = models[use.model];
        if (!model) {
            std::string error;
            model = engine.service<engine::Models>().model(use.model, error);
            ASSERT_TRUE(model) << use.where << " names " << use.model << ": " << error;
        }
        if (use.controller.empty()) continue;
        const engine::Json controller = ReadJson(assets / use.controller);
        ASSERT_TRUE(controller.is_object()) << use.where << " names " << use.controller;
        for (const engine::Json& state : controller.value("states", engine::Json::array())) {
            const std::string clip = state.value("clip", std::string());
            // A state may name no clip. EXPECT rather than ASSERT lets one run list all the
            // missing clips.
            if (!clip.empty())
                EXPECT_TRUE(model->clip(clip)) << use.where << ": " << use.controller << " plays \"" << clip
                                               << "\", which " << use.model << " does not have";
        }
    }
}

}  // namespace
