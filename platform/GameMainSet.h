#pragma once
// The settings panel: the channel's name and contact line, the privacy-policy
// button, a more-games button (OPPO only), and a test page of numbered channel
// buttons that fire each channel function of the build (SDK1 to SDK11) and count the
// rewarded videos completed. Its two pages, `start` (the main page) and `test`, are
// shown one at a time; the settings button opens the main page.
//
// With server type "dev_server" the privacy and more-games buttons are hidden and
// no channel button works; instead a "Sandbox" button opens the sandbox scenes,
// which other builds do not offer.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <string>
#include <vector>

class GameMainSet : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<GameMainSet>& c);
    static constexpr int TEST_FUNCTIONS = 11;
    static constexpr const char* VIDEO_COUNT_TEXT = "视频奖励数:";

    engine::Handle<engine::SceneObject> cube;      // spins on the panel
    engine::Handle<engine::TextLabel> channel;     // the channel's name
    engine::Handle<engine::TextLabel> emil;        // contact line with "@Pararm1"
    engine::Handle<engine::TextLabel> video;       // rewarded videos completed
    engine::Handle<engine::SceneObject> start;     // the main page
    engine::Handle<engine::SceneObject> test;      // the test page
    engine::Handle<engine::Button> btn_more;       // more games
    engine::Handle<engine::Button> btn_yszc;       // privacy policy
    engine::Handle<engine::Button> btn_start;      // opens the test page
    engine::Handle<engine::Button> btn_sandbox;    // dev_server only: opens the sandbox scenes
    // The channel test buttons: position i runs SDK(i + 1).
    std::vector<engine::Handle<engine::Button>> btns;
    // Rewarded videos completed since the panel was created.
    int videoNum = 0;

    // Runs SDK<id> for id 1 to 11; any other id does nothing (with a warning).
    void OnClickBtns(int id);
    void SDK1();
    void SDK2();
    void SDK3();
    void SDK4();
    void SDK5();
    void SDK6();
    void SDK7();
    void SDK8();
    void SDK9();
    void SDK10();
    void SDK11();
    // Shows the test page and hides the main page.
    void OnClickBtnStart();
    // Hides the test page and shows the main page (also how the panel is opened).
    void OnClickBtnReturn();
    // Hides both pages: the panel is closed.
    void OnClickBtnClose();
    // Shows the start-up screen's privacy agreement page again.
    void OnClickBtnYSZC();
    // Loads the sandbox scene SANDBOX_SCENE by name.
    void OnClickBtnSandbox();
    static constexpr const char* SANDBOX_SCENE = "SandboxDraw";

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    void BindButtons();
    void SetInteractable(size_t position, bool on);
    // The completion of a counted rewarded video.
    void VideoCounted(int code);
};
