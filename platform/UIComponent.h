#pragma once
// The boot object's screen (on its child "Canvas"): the advice page with the age
// badge, the company and version lines and the channel's logo, which also covers
// every scene load; the privacy agreement page; and the channel's start-up sequence:
// ad initialisation, a splash ad (OPPO and VIVO), game-centre initialisation, on
// Huawei a login, then the load of build index 1.
//
// The agreement counts as accepted once the preferences hold "IsAgree"; until the
// player accepts, the page stays open with its OK and NO buttons and nothing is
// requested. A failed ad or game-centre initialisation is tried again after 3 s, at
// most twice; after the third failure the sequence goes on without that service.
//
// The channel keeps its callbacks stored, so an answer can come late or twice. A step
// acts on an answer only while the sequence waits for that step (from its request
// to its first answer); any other answer is logged and ignored, so that a late
// answer never replays a finished step in the middle of a match.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <optional>
#include <string>

class UIComponent : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<UIComponent>& c);
    static constexpr const char* AGREE_KEY = "IsAgree";
    // Tries of one initialisation before the sequence goes on without it.
    static constexpr int INIT_TRIES = 3;
    static constexpr double RETRY_SECONDS = 3;

    engine::Handle<engine::SceneObject> mysdk;         // root of the boot object
    engine::Handle<engine::SceneObject> pag_Advise;    // children 0..2: default, VIVO, Huawei variant
    engine::Handle<engine::SceneObject> pag_Protocol;  // the agreement page
    engine::Handle<engine::SceneObject> pag_hwlogin;   // Huawei login page: "BtnExit", "BtnEnter"
    engine::Handle<engine::Button> btn_close;
    engine::Handle<engine::Button> btn_ok;
    engine::Handle<engine::Button> btn_no;
    engine::Handle<engine::SceneObject> pag_btn;       // the bar of OK and NO
    engine::Handle<engine::UiRect> rt_mask;
    engine::Handle<engine::UiRect> rt_content;         // holds the five channel texts
    engine::Handle<engine::TextLabel> text_protocol;   // general text: "@Pararm1", "@Pararm2"
    std::string comp;                                  // company line of the advice page
    std::string versionNum;                            // the line under it
    engine::Handle<engine::SceneObject> adviseComp;    // shows comp; its first child versionNum
    engine::Handle<engine::SceneObject> adviseNUM;     // set by OnShow
    int ageIndex = 0;                                  // badge to show, counted from 1
    engine::Handle<engine::SceneObject> age;           // parent of the badges

    // Called by GameEntry on its first frame, after the platform information is read.
    void OnShow();
    // Shows the channel's logo and agreement text (hiding the general text).
    void initoffcial();
    void OnClickBtnClose();
    // Quits the application.
    void OnClickBtnNO();
    // Accepts the agreement and starts the channel's ad initialisation.
    void OnClickBtnOK();
    void PlatformADinitCallBack(int code);
    void PlatformGameCenterinitCallBack(int code);
    void PlatformHWloginCallBack(int code);
    // Loads build index 1 through GameEntry::Scene; also run by name after a delay.
    void gameIn();

private:
    enum class Step { AdInit, GameCenterInit, Login };
    void AcceptedLayout();
    void StartADInit();
    void StartGameCenterInit();
    void AfterGameCenter();
    // Hides the login page and asks for the Huawei login (first try and "BtnEnter").
    void StartLogin();
    // Counts a failure of `step`; true when it is tried again (after RETRY_SECONDS).
    bool RetryAfterFailure(Step step, int& failures);
    engine::Routine RetryLater(Step step);
    // True when the sequence waits for `step`, which then stops waiting; else logs
    // the answer `code` as ignored.
    bool TakeAnswer(Step step, int code);

    // The step whose answer the sequence waits for, if any.
    std::optional<Step> awaited_;

    int adInitFailures_ = 0;
    int gameCenterFailures_ = 0;
};
