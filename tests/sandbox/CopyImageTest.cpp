/*
 * Drives a CopyImage through real frames and checks when it writes to its target picture: a new
 * sprite on the current picture is copied and the target's colour becomes white, otherwise both
 * stay.
 */
#include "sandbox/CopyImage.h"
#include "tests/sandbox/SandboxTestSupport.h"

#include "engine/ui/Ui.h"

namespace {

struct Copier : sandboxtest::SandboxTest {
    Copier() {
        target = scene->createObject("Target")->add<engine::Picture>();
        current = scene->createObject("Current")->add<engine::Picture>();
        copier = scene->createObject("CopyImage")->add<CopyImage>();
        copier->slot_target = target->handle<engine::Picture>();
        copier->slot_current = current->handle<engine::Picture>();
        // Same value as kTint. Not being white, it shows whether a frame has reset the colour.
        target->color = {0.2f, 0.3f, 0.4f, 0.5f};
    }
    engine::Picture* target = nullptr;
    engine::Picture* current = nullptr;
    CopyImage* copier = nullptr;
};

const engine::Color kTint{0.2f, 0.3f, 0.4f, 0.5f};
const engine::Color kWhite{1, 1, 1, 1};

TEST_F(Copier, FollowsANewPictureWithAnOpaqueWhiteTint) {
    current->sprite = {"Sprites/a"};
    frames();
    EXPECT_EQ(target->sprite.path, "Sprites/a");
    EXPECT_EQ(target->color, kWhite);
    // Tinting again proves that the second copy resets the colour too, not just the first.
    target->color = kTint;
    current->sprite = {"Sprites/b"};
    frames();
    EXPECT_EQ(target->sprite.path, "Sprites/b");
    EXPECT_EQ(target->color, kWhite);
}

TEST_F(Copier, TheSamePictureOrAnEmptyOneChangesNothingNotEvenTheTint) {
    // Both sprites match before the first frame, so there is nothing to copy.
    target->sprite = current->sprite = {"Sprites/a"};
    frames(3);
    EXPECT_EQ(target->color, kTint);
    current->sprite = {};
    frames(3);
    EXPECT_EQ(target->sprite.path, "Sprites/a");
    EXPECT_EQ(target->color, kTint);
}

TEST_F(Copier, AMissingImageIsReportedOnce) {
    copier->slot_current.reset();
    frames(3);
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(target->color, kTint);
}

}  // namespace
