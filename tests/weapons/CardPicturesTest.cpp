// The weapon repository's cards show pictures: every card of the shipped scene, on
// every tab, names an image file that is there and shows something, and drawing the
// screen reports no missing picture.
#include "weapons/Weapon_Card.h"

#include "game/GameClasses.h"
#include "game/WeaponPictures.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/gl/HeadlessContext.h"
#include "engine/gl/Renderer.h"
#include "engine/render/SpriteFile.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kCardAssets = BATTLEFALL_SOURCE_DIR "/assets";

struct CardImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

CardImage ReadCardImage(const std::filesystem::path& file) {
    CardImage image;
    int n = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &image.width, &image.height, &n, 4);
    if (px) image.rgba.assign(px, px + static_cast<size_t>(image.width) * image.height * 4);
    stbi_image_free(px);
    return image;
}

// The share of an image's pixels that are mostly opaque; -1 when it does not read.
double OpaqueShare(const std::filesystem::path& file) {
    const CardImage image = ReadCardImage(file);
    if (image.rgba.empty()) return -1;
    int opaque = 0;
    for (size_t i = 3; i < image.rgba.size(); i += 4) opaque += image.rgba[i] > 128;
    return static_cast<double>(opaque) / (image.width * image.height);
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

// The shipped pictures are the ones the models make now: a model changed without
// drawing its picture again shows the old weapon on its card. (A little leeway for a
// different software renderer at the edges.)
TEST(WeaponCardPictures, TheShippedPicturesAreTheModelsAsTheyAreNow) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("battlefall-card-pictures-" + std::to_string(getpid()));
    std::filesystem::remove_all(out);
    const WeaponPicturesResult r = MakeWeaponPictures(kCardAssets, out);
    if (r.written.empty() && r.problems.starts_with("no headless OpenGL")) GTEST_SKIP() << r.problems;
    EXPECT_EQ(r.problems, "");
    EXPECT_FALSE(r.written.empty());
    for (const std::filesystem::path& made : r.written) {
        const std::filesystem::path shipped = kCardAssets / std::filesystem::relative(made, out);
        SCOPED_TRACE(shipped.string());
        const CardImage a = ReadCardImage(made), b = ReadCardImage(shipped);
        ASSERT_FALSE(b.rgba.empty()) << "not shipped: run scripts/make-weapon-pictures.sh";
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        int differ = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            for (size_t c = 0; c < 4; ++c)
                if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
                    ++differ;
                    break;
                }
        EXPECT_LT(differ, a.width * a.height / 200) << "out of date: run scripts/make-weapon-pictures.sh";
    }
    std::filesystem::remove_all(out);
}

}  // namespace
