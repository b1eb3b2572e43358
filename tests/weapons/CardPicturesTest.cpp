// The weapon repository's cards show pictures: every card of the shipped scene, on
// every tab, names an image file that is there and shows something, and drawing the
// screen reports no missing picture.
#include "weapons/Weapon_Card.h"

#include "game/GameClasses.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/gl/HeadlessContext.h"
#include "engine/gl/Renderer.h"
#include "engine/render/SpriteFile.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kCardAssets = BATTLEFALL_SOURCE_DIR "/assets";

// The share of an image's pixels that are mostly opaque; -1 when it does not read.
double OpaqueShare(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!px) return -1;
    int opaque = 0;
    for (int i = 0; i < w * h; ++i) opaque += px[i * 4 + 3] > 128;
    stbi_image_free(px);
    return static_cast<double>(opaque) / (w * h);
}

TEST(WeaponCardPictures, EveryCardFindsAPictureThatShowsItsWeaponAndDrawingReportsNoneMissing) {
    engine::Engine e(kCardAssets);
    e.log().setStderr(false);
    RegisterGameClasses(e.classes());
    engine::Scene* scene = e.loadSceneNow("weapons");
    ASSERT_TRUE(scene);

    int weaponCards = 0, attachmentCards = 0;
    scene->forEach([&](engine::SceneObject* o) {
        const Weapon_Card* card = o->get<Weapon_Card>();
        if (!card) return;
        ++(card->weapon_object ? weaponCards : attachmentCards);
        // (A card puts its picture on its "Image" when it first becomes active.)
        const std::string& sprite = card->weapon_image.path;
        const std::optional<std::string> file = engine::FindSpriteFile(kCardAssets, sprite);
        ASSERT_TRUE(file) << o->path() << ": no picture " << sprite;
        // A model drawn small or not at all leaves a picture that is nearly all
        // background.
        EXPECT_GT(OpaqueShare(kCardAssets / *file), 0.05) << *file;
    });
    EXPECT_GT(weaponCards, 0);
    EXPECT_GT(attachmentCards, 0) << "the attachment panels' cards, inactive ones included";

    engine::HeadlessContext context;
    std::string error;
    if (!context.open(error)) GTEST_SKIP() << "no headless OpenGL here: " << error;
    {
        engine::Renderer renderer(e);
        ASSERT_TRUE(renderer.init(error)) << error;
        e.frame(1.0 / 60);
        renderer.draw(720, 1280);
    }
    for (const engine::LogLine& l : e.log().lines()) EXPECT_TRUE(l.level != engine::LogLevel::Error) << l.text;
}

}  // namespace
