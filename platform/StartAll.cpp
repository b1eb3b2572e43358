/*
 * Fills the start-up screen from objects found by name, then runs it as a short chain of delayed
 * steps. onFirstFrame looks up the pages, binds the buttons and writes the texts; if InAdvise is
 * set, the stored consent decides whether YSshow or finish follows. OnYSOK stores consent and
 * calls finish, which starts the scene load. YSAgain reopens the policy with a single button that
 * closes it without a load.
 */
#include "platform/StartAll.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/BindClick.h"
#include "platform/ReplaceAll.h"

namespace {

// Both overloads skip an empty handle, so a part that was not found costs only its own piece of
// the screen.
void SetActive(const engine::Handle<engine::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}

void SetActive(const engine::Handle<engine::Button>& b, bool on) {
    if (b) b->object().setActive(on);
}

}  // namespace

void StartAll::onFirstFrame() {
    engine::SceneObject* panel = StartAllPanel.get();
    if (!panel) return;
    auto find = [&](engine::SceneObject* under, const char* path) -> engine::SceneObject* {
        engine::SceneObject* o = under ? under->findPath(path) : nullptr;
        // Under a missing object only that one is reported.
        if (!o && under) reportErrorf("finds no \"{}\" under {}", path, under->path());
        return o;
    };
    // A missing object is reported by `find`, an object without a button here, so one gap gives
    // one error line. The empty handle returned is then skipped by SetActive.
    auto button = [&](engine::SceneObject* under, const char* name) -> engine::Handle<engine::Button> {
        engine::SceneObject* o = find(under, name);
        engine::Button* b = o ? o->get<engine::Button>() : nullptr;
        if (o && !b) reportErrorf("finds no button on {}", o->path());
        return b ? b->handle<engine::Button>() : engine::Handle<engine::Button>();
    };
    auto text = [&](engine::SceneObject* o) -> engine::TextLabel* {
        engine::TextLabel* t = o ? o->get<engine::TextLabel>() : nullptr;
        if (o && !t) reportErrorf("finds no text on {}", o->path());
        return t;
    };
    auto handleOf = [](engine::SceneObject* o) { return o ? o->handle() : engine::Handle<engine::SceneObject>(); };

    advise = handleOf(find(panel, "advise"));
    YS = handleOf(find(panel, "YS"));
    ysok = button(YS.get(), "ysok");
    ysno = button(YS.get(), "ysno");
    ysknow = button(YS.get(), "ysknow");
    ageP = handleOf(find(advise.get(), "age"));

    // The age badge.
    engine::SceneObject* badges[] = {find(ageP.get(), "8"), find(ageP.get(), "12"), find(ageP.get(), "16")};
    for (engine::SceneObject* b : badges)
        if (b) b->setActive(false);
    // Age 12 shows badges[1]. A value such as 10 matches none, and all three badges stay hidden.
    engine::SceneObject* shown = age == 16 ? badges[2] : age == 12 ? badges[1] : age == 8 ? badges[0] : nullptr;
    if (shown) shown->setActive(true);

    BindClick(*this, ysok.get(), &StartAll::OnYSOK);
    BindClick(*this, ysno.get(), &StartAll::OnYSNO);
    BindClick(*this, ysknow.get(), &StartAll::OnYSKnow);

    // The policy text: "Scroll View", its first child's first child, "Text".
    engine::SceneObject* scroll = find(YS.get(), "Scroll View");
    // Each level is tested before the next is entered, because a scroll view without children
    // would otherwise be followed through null.
    engine::SceneObject* content = scroll && scroll->child(0) ? scroll->child(0)->child(0) : nullptr;
    if (scroll && !content) reportError("finds no content object under \"Scroll View\"");
    if (engine::TextLabel* policy = text(find(content, "Text")))
        policy->text = ReplaceAll(std::move(policy->text), "COMPANY", YSCompany);
    if (engine::TextLabel* t = text(find(advise.get(), "accession"))) t->text = accession;
    if (engine::TextLabel* t = text(find(advise.get(), "company"))) t->text = company;

    // Tested only after the lookups and bindings: YSAgain can open the policy on a screen that
    // does not run, and needs the handles and texts set above.
    if (!InAdvise) {
        panel->setActive(false);
        return;
    }
    SetActive(advise, true);
    SetActive(YS, false);
    // Consent counts only as a value above 0; OnYSOK and OnYSKnow store 1. Until then the wipe
    // below is repeated at each start of a running screen.
    if (engine().prefs().getInt(StorageKey) <= 0) {
        // First run: nothing of an earlier install is kept.
        engine().prefs().deleteAll();
        callLater("YSshow", ADVISE_SECONDS);
    } else {
        callLater("finish", ADVISE_SECONDS);
    }
}

void StartAll::YSshow() {
    SetActive(StartAllPanel, true);
    SetActive(advise, false);
    SetActive(YS, true);
}

void StartAll::YSAgain() {
    // YSshow comes first to open the page; the three calls after it then swap the accept and
    // refuse buttons for "ysknow".
    YSshow();
    SetActive(ysok, false);
    SetActive(ysno, false);
    SetActive(ysknow, true);
}

void StartAll::finish() {
    SetActive(StartAllPanel, false);
    // The panel is hidden in either case, but a screen that does not run must not switch scenes.
    if (!InAdvise) return;
    engine().log().info("页面跳转");
    engine().loadSceneAsync(1);
}

void StartAll::OnYSOK() {
    // Stored before finish starts the load, so the next start takes the short path.
    engine().prefs().setInt(StorageKey, 1);
    SetActive(StartAllPanel, false);
    finish();
}

void StartAll::OnYSKnow() {
    engine().prefs().setInt(StorageKey, 1);
    SetActive(StartAllPanel, false);
}

void StartAll::Describe(engine::ClassBuilder<StartAll>& c) {
    c.field("InAdvise", &StartAll::InAdvise)
        .field("StartAllPanel", &StartAll::StartAllPanel)
        .field("YSCompany", &StartAll::YSCompany)
        .field("company", &StartAll::company)
        .field("accession", &StartAll::accession)
        .field("StorageKey", &StartAll::StorageKey)
        .field("age", &StartAll::age)
        .method("YSshow", &StartAll::YSshow)
        .method("YSAgain", &StartAll::YSAgain)
        .method("finish", &StartAll::finish);
}
