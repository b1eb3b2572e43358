/*
 * Takes the player from the agreement screen to scene 1 in a chain of steps, each started by the
 * answer to the one before. OnShow fills the page and, once consent is stored or given through
 * OnClickBtnOK, StartADInit begins: ad initialisation, game-centre initialisation, then the login
 * on Huawei or a three-second wait elsewhere, and finally gameIn. The step being waited for is
 * held in awaited_, which TakeAnswer checks before a callback may act. Failed initialisations are
 * retried a limited number of times and then passed over. A dev_server build skips the whole
 * chain.
 */
#include "platform/UIComponent.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/BindClick.h"
#include "platform/ChannelSDKComponent.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/ReplaceAll.h"
#include "platform/SceneComponent.h"

namespace {

// Ties a channel id to the objects that initoffcial switches on for it. The names must match the
// scene's objects exactly, or the lookup ends in an error line.
struct OfficialEntry {
    int channel;
    const char* logo;       // under pag_Advise
    const char* agreement;  // under rt_content
};
constexpr OfficialEntry kOfficial[] = {
    {PlatformMessage::PLATFORM_OPPO, "oppoImage", "oppopro"},
    {PlatformMessage::PLATFORM_VIVO, "vivoImage", "vivopro"},
    {PlatformMessage::PLATFORM_HUAWEI, "hwImage", "huaweipro"},
    {PlatformMessage::PLATFORM_Ohayoo, "ohayooImage", "ohayoopro"},
    {PlatformMessage::PLATFORM_XiaoMi, "xiaomiImage", "xiaomipro"},
};

// The first descendant of `root` named `name`, depth first.
engine::SceneObject* FindBelow(engine::SceneObject* root, std::string_view name) {
    // Ends the recursion for an empty handle. The root's own name is not compared, only those
    // below it.
    if (!root) return nullptr;
    for (size_t i = 0; i < root->childCount(); ++i) {
        engine::SceneObject* c = root->child(i);
        if (c->name() == name) return c;
        // A child's whole subtree is searched before its next sibling, so with duplicate names a
        // deep match under child 0 wins over child 1 itself.
        if (engine::SceneObject* found = FindBelow(c, name)) return found;
    }
    return nullptr;
}

HUAWEISDKComponent* Huawei(engine::Engine& engine) {
    HUAWEISDKComponent* c = GameEntry::HUAWEISDK.get();
    if (!c) engine.log().error("UIComponent: GameEntry::HUAWEISDK is empty; the login is not sent");
    return c;
}

// Names of UIComponent's steps, in their order.
const char* StepName(int step) {
    // Indexed by the numeric value of Step without a range check: a new step needs its name here,
    // at the same position.
    constexpr const char* kNames[] = {"ad initialisation", "game-centre initialisation", "login"};
    return kNames[step];
}

}  // namespace

void UIComponent::OnShow() {
    auto missing = [&](const char* what) { reportErrorf(".{} is not set", what); };

    // Company and version lines.
    if (comp.empty()) {
        // An empty company text hides the version line too, since that is a child of adviseComp.
        if (adviseComp)
            adviseComp->setActive(false);
    } else if (!adviseComp) {
        missing("adviseComp");
    } else {
        if (auto* text = adviseComp->get<engine::TextLabel>()) text->text = comp;
        engine::SceneObject* line = adviseComp->child(0);
        adviseNUM = line ? line->handle() : engine::Handle<engine::SceneObject>();
        if (engine::TextLabel* text = line ? line->get<engine::TextLabel>() : nullptr)
            text->text = versionNum;
        else
            reportError("finds no text under adviseComp for the version line");
    }

    // The age badge: only the one at ageIndex (counted from 1) shows.
    if (age) {
        // With ageIndex 2, i = 2 activates child(1) and hides the others. An index of 0 or beyond
        // the child count hides every badge.
        for (size_t i = 1; i <= age->childCount(); ++i) age->child(i - 1)->setActive(static_cast<int>(i) == ageIndex);
    } else {
        missing("age");
    }

    // Leaves before the buttons are bound and before any channel call, so this mode asks for no
    // consent and awaits no answer.
    if (PlatformMessage::IsDevServer()) {
        if (pag_Protocol) pag_Protocol->setActive(false);
        gameIn();
        return;
    }

    // The advice page's channel variant.
    const int channel = PlatformMessage::mChannel;
    // Child 0 of the advice page is the default and is swapped for child `shown`: 1 for VIVO, 2
    // for Huawei. Other channels keep the default. If either child is missing, neither is touched,
    // so the page is not left blank.
    auto variant = [&](size_t shown) {
        engine::SceneObject* page = pag_Advise.get();
        engine::SceneObject* def = page ? page->child(0) : nullptr;
        engine::SceneObject* var = page ? page->child(shown) : nullptr;
        if (!def || !var) {
            reportErrorf(".pag_Advise has no page variant {}", shown);
            return;
        }
        def->setActive(false);
        var->setActive(true);
    };
    if (channel == PlatformMessage::PLATFORM_VIVO) {
        variant(1);
    } else if (channel == PlatformMessage::PLATFORM_HUAWEI) {
        variant(2);
        // The login page is shown only after a failed login, but its buttons are bound now: one
        // quits, the other sends the login again.
        engine::SceneObject* page = pag_hwlogin.get();
        engine::SceneObject* exit = page ? page->childNamed("BtnExit") : nullptr;
        engine::SceneObject* enter = page ? page->childNamed("BtnEnter") : nullptr;
        if (!BindClick(*this, exit ? exit->get<engine::Button>() : nullptr, &UIComponent::OnClickBtnNO))
            reportError(".pag_hwlogin has no button BtnExit");
        if (!BindClick(*this, enter ? enter->get<engine::Button>() : nullptr, &UIComponent::StartLogin))
            reportError(".pag_hwlogin has no button BtnEnter");
    }

    if (text_protocol) {
        std::string& text = text_protocol->text;
        // The second replacement works on the result of the first, so both placeholders are filled
        // in the same text.
        text = ReplaceAll(std::move(text), "@Pararm1", PlatformMessage::mCompany);
        text = ReplaceAll(std::move(text), "@Pararm2", PlatformMessage::mQQ);
    } else {
        missing("text_protocol");
    }

    if (!BindClick(*this, btn_close.get(), &UIComponent::OnClickBtnClose)) missing("btn_close");

    // Only the presence of the key counts here, not its value.
    if (engine().prefs().hasKey(AGREE_KEY)) {
        AcceptedLayout();
        StartADInit();
    } else {
        // Not accepted yet: the page stays open until the player answers.
        if (pag_Protocol) pag_Protocol->setActive(true);
        if (pag_btn) pag_btn->setActive(true);
        // Without a close button the page can be left only by accepting or by quitting;
        // AcceptedLayout brings the button back.
        if (btn_close) btn_close->object().setActive(false);
        if (!BindClick(*this, btn_ok.get(), &UIComponent::OnClickBtnOK)) missing("btn_ok");
        if (!BindClick(*this, btn_no.get(), &UIComponent::OnClickBtnNO)) missing("btn_no");
    }

    initoffcial();
}

void UIComponent::initoffcial() {
    const OfficialEntry* entry = nullptr;
    for (const OfficialEntry& e : kOfficial)
        if (e.channel == PlatformMessage::mChannel) entry = &e;
    // A channel without an entry, such as 0, keeps the general text filled in by OnShow. For the
    // others that text is hidden in favour of the channel's own.
    if (!entry) return;
    if (text_protocol) text_protocol->object().setActive(false);
    if (engine::SceneObject* logo = FindBelow(pag_Advise.get(), entry->logo))
        logo->setActive(true);
    else
        reportErrorf("finds no logo \"{}\" under pag_Advise", entry->logo);
    engine::SceneObject* content = rt_content ? &rt_content->object() : nullptr;
    if (engine::SceneObject* text = FindBelow(content, entry->agreement))
        text->setActive(true);
    else
        reportErrorf("finds no agreement text \"{}\" under rt_content", entry->agreement);
}

void UIComponent::OnClickBtnClose() {
    if (pag_Protocol) pag_Protocol->setActive(false);
    // Puts the scrolled text back to its origin, so that a later opening does not start where the
    // reader left off.
    if (rt_content) rt_content->anchoredPosition = engine::Vec2(0, 0);
}

void UIComponent::OnClickBtnNO() { engine().platform().quit(); }

void UIComponent::OnClickBtnOK() {
    // Stored first, so that the next OnShow finds the key and goes straight to StartADInit.
    engine().prefs().setInt(AGREE_KEY, 1);
    AcceptedLayout();
    if (rt_content) rt_content->anchoredPosition = engine::Vec2(0, 0);
    StartADInit();
}

// Shared by stored and fresh consent, so both leave the same page behind: closed, without the
// answer buttons, and with a close button for re-reading.
void UIComponent::AcceptedLayout() {
    if (pag_Protocol) pag_Protocol->setActive(false);
    if (pag_btn) pag_btn->setActive(false);
    if (btn_close) btn_close->object().setActive(true);
    if (rt_mask) rt_mask->setOffsetMin(engine::Vec2(20, 10));
}

void UIComponent::StartADInit() {
    if (ChannelSDKComponent* c = GameEntry::CurrentChannel(engine())) {
        // Set before the call, because an answer that came back during it would otherwise be
        // rejected by TakeAnswer. The other two steps keep the same order.
        awaited_ = Step::AdInit;
        c->ADInit(std::nullopt, ChannelCallback(this, &UIComponent::PlatformADinitCallBack));
    }
}

void UIComponent::StartGameCenterInit() {
    if (ChannelSDKComponent* c = GameEntry::CurrentChannel(engine())) {
        awaited_ = Step::GameCenterInit;
        c->GameCenterInit(std::nullopt, ChannelCallback(this, &UIComponent::PlatformGameCenterinitCallBack));
    }
}

// Lets each request be answered once. The first ad answer clears awaited_, so a second one
// straight after it is logged and dropped instead of starting the game-centre step twice. During
// the wait before a retry nothing is awaited either.
bool UIComponent::TakeAnswer(Step step, int code) {
    if (awaited_ == step) {
        awaited_.reset();
        return true;
    }
    reportWarningf("ignores an answer {} to the {}, which it does not await", code, StepName(static_cast<int>(step)));
    return false;
}

void UIComponent::PlatformADinitCallBack(int code) {
    if (!TakeAnswer(Step::AdInit, code)) return;
    engine().log().infof("安卓传来信息 广告 : {}", code);
    // Code 1 means success; every other value counts as a failure. While tries remain, the method
    // returns and RetryLater sends the request again.
    if (code != 1) {
        if (RetryAfterFailure(Step::AdInit, adInitFailures_)) return;
        reportWarningf("goes on without ads: their initialisation failed {} times", INIT_TRIES);
        StartGameCenterInit();
        return;
    }
    // The splash ad, on the channels that show one here.
    const int channel = PlatformMessage::mChannel;
    // Huawei is left out because its request for this ad follows the login, in
    // PlatformHWloginCallBack.
    if (channel == PlatformMessage::PLATFORM_OPPO || channel == PlatformMessage::PLATFORM_VIVO)
        if (ChannelSDKComponent* c = GameEntry::CurrentChannel(engine())) c->Common(ChannelSDKComponent::EVENT_ADKAIPING);
    StartGameCenterInit();
}

void UIComponent::PlatformGameCenterinitCallBack(int code) {
    if (!TakeAnswer(Step::GameCenterInit, code)) return;
    engine().log().infof("安卓传来信息 游戏中心 : {}", code);
    if (code != 1) {
        if (RetryAfterFailure(Step::GameCenterInit, gameCenterFailures_)) return;
        reportWarningf("goes on without the game centre: its initialisation failed {} times", INIT_TRIES);
    }
    // Reached on success and after the last failed try alike: a missing game centre does not keep
    // the player out.
    AfterGameCenter();
}

void UIComponent::AfterGameCenter() {
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_HUAWEI)
        StartLogin();
    else
        callLater("gameIn", 3);
}

void UIComponent::PlatformHWloginCallBack(int code) {
    if (!TakeAnswer(Step::Login, code)) return;
    if (code == 1) {
        if (HUAWEISDKComponent* c = Huawei(engine())) c->HUAWEICommon(HUAWEISDKComponent::EVENT_ADKAIPING);
        gameIn();
        return;
    }
    // The login is not repeated by itself, unlike the initialisations. The page lets the player
    // choose, and there is no limit on the tries.
    if (pag_hwlogin)
        pag_hwlogin->setActive(true);
    else
        reportError(".pag_hwlogin is not set; the login cannot be retried");
}

void UIComponent::StartLogin() {
    // Hides the page left open by an earlier failure; on the first try this changes nothing.
    if (pag_hwlogin) pag_hwlogin->setActive(false);
    if (HUAWEISDKComponent* c = Huawei(engine())) {
        awaited_ = Step::Login;
        c->HUAWEILogin(std::nullopt, ChannelCallback(this, &UIComponent::PlatformHWloginCallBack));
    }
}

void UIComponent::gameIn() {
    // The advice page stays up during this load: SceneComponent shows it again if needed and hides
    // it when the scene is ready.
    if (SceneComponent* scene = GameEntry::Scene.get())
        scene->LoadSceneAsync(1);
    else
        reportError("finds GameEntry::Scene empty; scene 1 is not loaded");
}

bool UIComponent::RetryAfterFailure(Step step, int& failures) {
    // `failures` is the caller's own counter, so the two steps do not use up each other's tries.
    // If INIT_TRIES were 3, the first failure would log "2 of 3", the second "3 of 3", and the
    // third would return false.
    if (++failures >= INIT_TRIES) return false;
    engine().log().infof("{} failed; trying again in {} s ({} of {})", StepName(static_cast<int>(step)),
                         RETRY_SECONDS, failures + 1, INIT_TRIES);
    startRoutine(RetryLater(step));
    return true;
}

engine::Routine UIComponent::RetryLater(Step step) {
    co_await engine::WaitSeconds{RETRY_SECONDS};
    // Goes back through the Start method, which sets awaited_ again. Any step other than AdInit is
    // taken as the game centre, so the login must not be passed here.
    if (step == Step::AdInit)
        StartADInit();
    else
        StartGameCenterInit();
}

void UIComponent::Describe(engine::ClassBuilder<UIComponent>& c) {
    // StartLogin is not registered, as it is bound directly in OnShow, while gameIn has to be for
    // the delayed call.
    c.field("mysdk", &UIComponent::mysdk)
        .field("pag_Advise", &UIComponent::pag_Advise)
        .field("pag_Protocol", &UIComponent::pag_Protocol)
        .field("pag_hwlogin", &UIComponent::pag_hwlogin)
        .field("btn_close", &UIComponent::btn_close)
        .field("btn_ok", &UIComponent::btn_ok)
        .field("btn_no", &UIComponent::btn_no)
        .field("pag_btn", &UIComponent::pag_btn)
        .field("rt_mask", &UIComponent::rt_mask)
        .field("rt_content", &UIComponent::rt_content)
        .field("text_protocol", &UIComponent::text_protocol)
        .field("comp", &UIComponent::comp)
        .field("versionNum", &UIComponent::versionNum)
        .field("adviseComp", &UIComponent::adviseComp)
        .field("ageIndex", &UIComponent::ageIndex)
        .field("age", &UIComponent::age)
        .method("OnShow", &UIComponent::OnShow)
        .method("initoffcial", &UIComponent::initoffcial)
        .method("OnClickBtnClose", &UIComponent::OnClickBtnClose)
        .method("OnClickBtnNO", &UIComponent::OnClickBtnNO)
        .method("OnClickBtnOK", &UIComponent::OnClickBtnOK)
        .method("PlatformADinitCallBack", &UIComponent::PlatformADinitCallBack)
        .method("PlatformGameCenterinitCallBack", &UIComponent::PlatformGameCenterinitCallBack)
        .method("PlatformHWloginCallBack", &UIComponent::PlatformHWloginCallBack)
        .method("gameIn", &UIComponent::gameIn);
}
