/*
 * Turns the fall of the enemy count to zero into one opening of the end screen. AICountSet changes
 * the count and raises isGameOver; the next onFrame lowers the flag and asks the current screen
 * manager for EndUI.
 */
#include "app/DataItem.h"

#include "app/EndUI.h"
#include "app/UIManager.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"

#include <cstdint>

engine::Handle<DataItem> DataItem::Instance;

void DataItem::onCreate() { Instance = handle<DataItem>(); }

void DataItem::onFirstFrame() {
    isGameStart = false;
    ai_count = 0;
    SetDetectionActive(false);
}

void DataItem::AICountSet(int count) {
    // A scene-bound call may pass any value: the sum saturates instead of overflowing.
    int32_t sum = 0;
    // Only operands of the same sign can overflow, so the sign of count picks the bound: INT32_MAX
    // + 1 stays at INT32_MAX.
    if (__builtin_add_overflow(ai_count, count, &sum)) {
        const int32_t bound = count > 0 ? INT32_MAX : INT32_MIN;
        reportWarningf(".ai_count {} + {} is out of range; it stays at {}", ai_count, count, bound);
        sum = bound;
    }
    ai_count = sum;
    if (ai_count == 0) isGameOver = true;
}

void DataItem::ShowDete() { SetDetectionActive(true); }

void DataItem::onFrame() {
    // The flag outlives a count that rises again: from 1, calls with -1 and then +1 leave it
    // raised, and it waits here until the count is 0 or less.
    if (ai_count > 0 || !isGameOver) return;
    isGameOver = false;
    ai_count = 0;
    if (UIManager* manager = UIManager::Current(*this)) manager->ShowUI<EndUI>("EndUI");
}

void DataItem::SetDetectionActive(bool on) {
    const char* names[] = {"dete_obj1", "dete_obj2"};
    engine::Handle<engine::SceneObject>* objects[] = {&dete_obj1, &dete_obj2};
    for (int i = 0; i < 2; ++i) {
        if (engine::SceneObject* o = objects[i]->get())
            o->setActive(on);
        else
            reportErrorf(".{} is not set", names[i]);
    }
}

void DataItem::Describe(engine::ClassBuilder<DataItem>& c) {
    c.field("dete_obj1", &DataItem::dete_obj1)
        .field("dete_obj2", &DataItem::dete_obj2)
        .method("AICountSet", &DataItem::AICountSet)
        .method("GetAICount", &DataItem::GetAICount)
        .method("ShowDete", &DataItem::ShowDete);
}
