#pragma once
// A self-contained start-up screen: the age-rating notice with the rights-holder and
// registration lines for three seconds, then, while no consent is stored under
// StorageKey, a wipe of the preferences store and the privacy policy to accept;
// with consent stored it goes straight on to the load of build index 1.
//
// Looked up by name under StartAllPanel: "advise" (with "age" and its badges "8",
// "12", "16", and the texts "accession" and "company") and "YS" (with the buttons
// "ysok", "ysno", "ysknow" and "Scroll View", whose first child's first child holds
// the policy text "Text" with the placeholder "COMPANY"). A missing one is logged as
// an error and its part of the screen does nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Ui.h"

#include <string>

class StartAll : public engine::Component {
public:
    static void Describe(engine::ClassBuilder<StartAll>& c);
    static constexpr double ADVISE_SECONDS = 3;

    bool InAdvise = false;  // false: the screen hides itself and does nothing else
    engine::Handle<engine::SceneObject> StartAllPanel;
    std::string YSCompany = "Battlefall Studio";
    std::string company = "著作权人：Battlefall Studio";
    std::string accession = "软件登记号：BF-2026-0001";
    std::string StorageKey = "pelto";
    int age = 12;  // 8, 12 or 16
    // Set by the screen.
    engine::Handle<engine::SceneObject> advise;
    engine::Handle<engine::SceneObject> YS;
    engine::Handle<engine::Button> ysok;
    engine::Handle<engine::Button> ysno;
    engine::Handle<engine::Button> ysknow;
    engine::Handle<engine::SceneObject> ageP;

    // Shows the panel with the policy page in place of the advice page.
    void YSshow();
    // The policy for re-reading: only "ysknow" is offered.
    void YSAgain();
    // Hides the panel and, when the screen runs, loads build index 1.
    void finish();

protected:
    void onFirstFrame() override;

private:
    void OnYSOK();
    void OnYSNO() {}
    void OnYSKnow();
};
