// The match state in the game's match scene: the enemy count, the end of the match
// by count, and the detection objects.
#include "AppTestSupport.h"
#include "app/DataItem.h"
#include "match/CircleManager.h"

#include <climits>

namespace {

class MatchStateTest : public AppTest {
protected:
    // Loads build index 2 and runs one frame, so that what the scene does at its start is done
    // before a test looks at the match state.
    DataItem& LoadMatch() {
        EXPECT_NE(engine.loadSceneNow(2), nullptr);
        Frames(1);
        EXPECT_TRUE(DataItem::Instance);
        return *DataItem::Instance;
    }
    // Counts from the last clearing of the trace, not from the last load.
    size_t EndScreensOpened() const { return ScreenEvents("create", "EndUI").size(); }
};

TEST_F(MatchStateTest, TheEndScreenOpensOnceWhenTheCountLandsOnZero) {
    struct Frame {
        std::vector<int> calls;  // AICountSet calls made before the frame
        bool overAfterCalls;
        size_t endScreensAfterFrame;
    };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
    };
    // The third row goes from 1 to -1 in one call and passes over zero, so no screen opens. In the
    // last row the 0 sets isGameOver and the 2 leaves it set, so the frame ends with a count of 2
    // and no screen; the -2 brings the count back to 0 and the screen opens in that frame.
    const Case cases[] = {
        {"two enemies come and go", {{{1}, false, 0}, {{1}, false, 0}, {{-1}, false, 0}, {{-1}, true, 1}}},
        {"zero from zero", {{{0}, true, 1}}},
        {"from 1 to -1 in one call", {{{1}, false, 0}, {{-2}, false, 0}}},
        {"a count of 2 while over waits for zero", {{{0, 2}, true, 0}, {{-2}, true, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run on one engine, so the events of the case before must go or they would be
        // counted again.
        trace.clear();
        DataItem& match = LoadMatch();
        for (const Frame& f : c.frames) {
            for (int n : f.calls) match.AICountSet(n);
            EXPECT_EQ(match.isGameOver, f.overAfterCalls);
            Frames(1);
            EXPECT_EQ(EndScreensOpened(), f.endScreensAfterFrame);
        }
        // Thirty more frames at a count of zero must not open a second screen.
        Frames(30);
        EXPECT_EQ(EndScreensOpened(), c.frames.back().endScreensAfterFrame);
        // Opening the screen has cleared isGameOver again, while the count stays at 0.
        if (EndScreensOpened() == 1) {
            EXPECT_FALSE(match.isGameOver);
            EXPECT_EQ(match.GetAICount(), 0);
            EXPECT_NE(UIManager::Instance->Find("EndUI"), nullptr);
        }
    }
}

TEST_F(MatchStateTest, TheCountStopsAtTheBoundsOfItsRangeWithAWarning) {
    DataItem& match = LoadMatch();
    match.AICountSet(INT_MAX);
    match.AICountSet(1);
    EXPECT_EQ(match.GetAICount(), INT_MAX);
    // INT_MAX + INT_MIN is -1, which fits, so this call adds no warning. The next one, -1 +
    // INT_MIN, does not fit and stops at INT_MIN; with the earlier INT_MAX + 1 that makes the two
    // warnings.
    match.AICountSet(INT_MIN);
    EXPECT_EQ(match.GetAICount(), -1);
    match.AICountSet(INT_MIN);
    EXPECT_EQ(match.GetAICount(), INT_MIN);
    EXPECT_FALSE(match.isGameOver) << "a saturated count is not zero";
    EXPECT_EQ(engine.log().count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(engine.log().contains("DataItem: DataItem.ai_count 2147483647 + 1 is out of range; it stays at 2147483647"));
}

TEST_F(MatchStateTest, DetectionObjectsHideAtTheStartAndShowOnLanding) {
    DataItem& match = LoadMatch();
    ASSERT_TRUE(match.dete_obj1 && match.dete_obj2);
    EXPECT_FALSE(match.dete_obj1->activeSelf());
    EXPECT_FALSE(match.dete_obj2->activeSelf());
    EXPECT_FALSE(match.isGameStart);

    match.ShowDete();
    EXPECT_TRUE(match.dete_obj1->activeSelf());
    EXPECT_TRUE(match.dete_obj2->activeSelf());
}

TEST_F(MatchStateTest, TheStaticReferencesReadAsEmptyOnceTheirSceneIsGone) {
    LoadMatch();
    // A copy of the handle: Instance itself refers to the menu's manager after the next load, so
    // the copy alone can show that the old manager is gone.
    auto matchManager = UIManager::Instance;
    ASSERT_TRUE(matchManager);
    ASSERT_TRUE(CircleManager::Instance);
    ASSERT_NE(engine.loadSceneNow(1), nullptr);
    EXPECT_FALSE(DataItem::Instance);
    EXPECT_FALSE(CircleManager::Instance);
    EXPECT_FALSE(matchManager);
    EXPECT_TRUE(UIManager::Instance);
}

}  // namespace
