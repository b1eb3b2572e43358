/*
 * Compares the two pictures every frame and copies on a difference, so a change to either widget
 * is picked up without a notification. sprite and runtimeSprite are copied together, so the
 * follower keeps no leftover of its earlier picture.
 */
#include "sandbox/CopyImage.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

void CopyImage::Describe(engine::ClassBuilder<CopyImage>& c) {
    c.field("slot_target", &CopyImage::slot_target).field("slot_current", &CopyImage::slot_current);
}

void CopyImage::onFirstFrame() {
    if (!slot_target || !slot_current) reportError("needs both .slot_target and .slot_current; it copies nothing");
}

void CopyImage::onFrame() {
    engine::Picture* target = slot_target.get();
    engine::Picture* current = slot_current.get();
    if (!target || !current) return;
    const bool hasPicture = current->runtimeSprite || !current->sprite.empty();
    if (target->showsSameAs(*current) || !hasPicture) return;
    target->sprite = current->sprite;
    target->runtimeSprite = current->runtimeSprite;
    // Written only when a picture is taken; a tint given to the follower later lasts until the
    // next copy.
    target->color = engine::Color{1, 1, 1, 1};
}
