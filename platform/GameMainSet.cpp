/*
 * Drives a panel for trying out the channel's requests by hand. The first frame fills in the
 * texts, hides what the channel does not use and attaches the buttons. After that a click on a
 * test button goes through OnClickBtns and the kTests table to one SDK function, which picks an
 * event for the build's channel and hands it to ChannelRequests. Video answers come back later
 * through VideoCounted. PlatformMessage must hold the channel and server type before the first
 * frame, because texts, visibility and disabled buttons are decided once there.
 */
#include "platform/GameMainSet.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "platform/ChannelRequests.h"
#include "platform/GameEntry.h"
#include "platform/PlatformMessage.h"
#include "platform/ReplaceAll.h"
#include "platform/UIComponent.h"

#include <array>
#include <functional>
#include <utility>

namespace {

constexpr int OPPO = PlatformMessage::PLATFORM_OPPO;
constexpr int VIVO = PlatformMessage::PLATFORM_VIVO;
constexpr int HUAWEI = PlatformMessage::PLATFORM_HUAWEI;
constexpr int Ohayoo = PlatformMessage::PLATFORM_Ohayoo;
constexpr int XiaoMi = PlatformMessage::PLATFORM_XiaoMi;

int Channel() { return PlatformMessage::mChannel; }
// Relies on the channel ids being consecutive, with OPPO the lowest and XiaoMi the highest; a
// channel numbered outside that range would count as unknown.
bool KnownChannel() { return Channel() >= OPPO && Channel() <= XiaoMi; }

const char* ChannelName(int channel) {
    switch (channel) {
        case OPPO: return "OPPO";
        case VIVO: return "VIVO";
        case HUAWEI: return "华为";
        case Ohayoo: return "Ohayoo";
        case XiaoMi: return "XiaoMi";
        // With no name for an unknown channel, onFirstFrame leaves the channel label's text
        // untouched.
        default: return nullptr;
    }
}

// The test functions by number, so that a number from a button never names
// anything else.
constexpr std::array<void (GameMainSet::*)(), GameMainSet::TEST_FUNCTIONS> kTests{
    &GameMainSet::SDK1, &GameMainSet::SDK2, &GameMainSet::SDK3, &GameMainSet::SDK4,
    &GameMainSet::SDK5, &GameMainSet::SDK6, &GameMainSet::SDK7, &GameMainSet::SDK8,
    &GameMainSet::SDK9, &GameMainSet::SDK10, &GameMainSet::SDK11};

// Clicks of `button` run `action` of the panel while the panel exists.
bool Bind(GameMainSet& panel, engine::Button* button, std::function<void(GameMainSet&)> action) {
    // A missing button is only signalled by the result; each caller decides whether that deserves
    // an error.
    if (!button) return false;
    // The click handler holds a handle, not the panel reference, because the button may outlive
    // the panel; a click after that does nothing.
    button->onClick.add([self = panel.handle<GameMainSet>(), action = std::move(action)] {
        if (GameMainSet* p = self.get()) action(*p);
    });
    return true;
}

}  // namespace

void GameMainSet::onFirstFrame() {
    const std::pair<const char*, bool> parts[] = {
        {"cube", static_cast<bool>(cube)}, {"video", static_cast<bool>(video)}, {"start", static_cast<bool>(start)},
        {"test", static_cast<bool>(test)}, {"btn_more", static_cast<bool>(btn_more)},
        {"btn_yszc", static_cast<bool>(btn_yszc)}};
    for (const auto& [name, set] : parts)
        if (!set) reportErrorf(".{} is not set; that part of the panel stays inactive", name);
    // This only reports, and the setup goes on. Five is the minimum for every channel, since
    // position 4 is always addressed; a channel that switches off later positions needs more. With
    // 6 buttons on Huawei this check passes, but SetInteractable reports each of the positions 6
    // to 10.
    if (btns.size() < 5) reportErrorf(".btns holds {} buttons; at least 5 are needed", btns.size());

    if (engine::TextLabel* contact = emil.get()) {
        // The text already in the label serves as the template. The placeholder is gone after the
        // replacement, so a later change of mQQ does not reach the label.
        contact->text = ReplaceAll(contact->text, "@Pararm1", PlatformMessage::mQQ);
    } else {
        reportError("has no emil text; no contact line is shown");
    }
    if (const char* name = ChannelName(Channel())) {
        if (engine::TextLabel* label = channel.get())
            label->text = name;
        else
            reportError("has no channel text; the channel's name is not shown");
    }
    // Hides the label's parent, so that everything else on the contact line disappears with it. A
    // label without a parent stays visible.
    if (Channel() == HUAWEI)
        if (engine::TextLabel* contact = emil.get())
            if (engine::SceneObject* line = contact->object().parent()) line->setActive(false);

    BindButtons();

    // Positions of the test functions that do nothing on the build's channel.
    SetInteractable(4, false);
    // Positions count from 0 and test functions from 1, so position 6 is SDK7 and position 10 is
    // SDK11. These calls only switch buttons off, so they cannot re-enable what BindButtons
    // disabled on a development server.
    switch (Channel()) {
        case OPPO:
            SetInteractable(7, false);
            SetInteractable(8, false);
            break;
        case VIVO:
            SetInteractable(9, false);
            SetInteractable(10, false);
            break;
        case HUAWEI:
            for (size_t i = 6; i <= 10; ++i) SetInteractable(i, false);
            break;
        default:
            break;
    }
}

void GameMainSet::BindButtons() {
    if (!Bind(*this, btn_start.get(), &GameMainSet::OnClickBtnStart))
        reportError("has no btn_start; the test page cannot be opened");

    engine::Button* sandbox = btn_sandbox.get();
    if (sandbox && !PlatformMessage::IsDevServer()) sandbox->object().setActive(false);
    // On a development server only the start and sandbox buttons get a handler. The early return
    // leaves the test buttons disabled and unbound, and the more-games and privacy buttons hidden.
    if (PlatformMessage::IsDevServer()) {
        Bind(*this, sandbox, &GameMainSet::OnClickBtnSandbox);
        if (engine::Button* more = btn_more.get()) more->object().setActive(false);
        if (engine::Button* privacy = btn_yszc.get()) privacy->object().setActive(false);
        for (size_t i = 0; i < btns.size(); ++i) SetInteractable(i, false);
        return;
    }

    if (engine::Button* more = btn_more.get()) {
        if (Channel() == OPPO)
            Bind(*this, more, [](GameMainSet& p) { ChannelRequests::Common(p.engine(), OPPO, 12); });
        else
            more->object().setActive(false);
    }
    Bind(*this, btn_yszc.get(), &GameMainSet::OnClickBtnYSZC);
    for (size_t i = 0; i < btns.size(); ++i) {
        // The number is copied into each handler, so every button keeps its own: btns[0] runs SDK1
        // and btns[10] runs SDK11. A twelfth button would pass 12, which OnClickBtns refuses with
        // a warning.
        if (!Bind(*this, btns[i].get(), [id = static_cast<int>(i) + 1](GameMainSet& p) { p.OnClickBtns(id); }))
            reportErrorf(".btns[{}] is not set; SDK{} has no button", i, i + 1);
    }
}

void GameMainSet::SetInteractable(size_t position, bool on) {
    // A position past the end of the list is an error, while an unset entry inside the list is
    // passed over quietly.
    if (position >= btns.size()) {
        reportErrorf(".btns has {} buttons; position {} (SDK{}) is missing", btns.size(), position, position + 1);
        return;
    }
    if (engine::Button* button = btns[position].get()) button->interactable = on;
}

void GameMainSet::onFrame() {
    engine::SceneObject* spinning = cube.get();
    if (!spinning) return;
    // Scaling by the frame time keeps the speed independent of the frame rate: a frame of 0.02
    // seconds turns the cube by 2 around the z axis and by 0.6 around y.
    const float dt = static_cast<float>(engine().time().deltaTime);
    spinning->rotateAround(engine::Vec3(0), engine::Vec3(0, 0, 1), 100 * dt);
    spinning->rotate(engine::Vec3(0, 30 * dt, 0));
}

void GameMainSet::OnClickBtns(int id) {
    // Valid numbers run from 1 to TEST_FUNCTIONS, and id - 1 is the index into kTests. Raising
    // TEST_FUNCTIONS without adding an entry to the table would still compile and leave a null
    // member pointer that this check lets through.
    if (id < 1 || id > TEST_FUNCTIONS) {
        reportWarningf("has no test function SDK{}; nothing is run", id);
        return;
    }
    (this->*kTests[static_cast<size_t>(id - 1)])();
}

void GameMainSet::VideoCounted(int code) {
    // Results other than 1 are not counted. The count goes up even when there is no label, and the
    // label is rebuilt from the fixed text and the new number each time.
    if (code != 1) return;
    ++videoNum;
    if (engine::TextLabel* counter = video.get()) counter->text = VIDEO_COUNT_TEXT + std::to_string(videoNum);
}

// Splash.
void GameMainSet::SDK1() { ChannelRequests::Common(engine(), Channel(), 6); }

// Interstitial; a native ad on XiaoMi.
void GameMainSet::SDK2() { ChannelRequests::Common(engine(), Channel(), Channel() == XiaoMi ? 8 : 4); }

// Rewarded video, counted.
void GameMainSet::SDK3() {
    // The callback is tied to this panel, so an answer that arrives after the panel is destroyed
    // is not counted.
    ChannelRequests::ADVideoPlay(engine(), Channel(), ChannelCallback(this, &GameMainSet::VideoCounted));
}

// Interstitial video: counted on OPPO, not waited for on VIVO and Huawei; an
// interstitial on XiaoMi.
void GameMainSet::SDK4() {
    switch (Channel()) {
        case OPPO:
            ChannelRequests::ADInsterVideoPlay(engine(), OPPO, ChannelCallback(this, &GameMainSet::VideoCounted));
            break;
        case VIVO:
        case HUAWEI:
            // A null callback still sends the request; the answer is dropped when it comes.
            ChannelRequests::ADInsterVideoPlay(engine(), Channel(), nullptr);
            break;
        case XiaoMi:
            ChannelRequests::Common(engine(), XiaoMi, 4);
            break;
        default:
            break;
    }
}

// Keeps its place in kTests so that SDK6 and the later functions match their button numbers. Its
// button is disabled on every channel.
void GameMainSet::SDK5() {}

// Banner.
void GameMainSet::SDK6() { ChannelRequests::Common(engine(), Channel(), 3); }

// Icon (OPPO and VIVO).
void GameMainSet::SDK7() {
    if (Channel() == OPPO || Channel() == VIVO) ChannelRequests::Common(engine(), Channel(), 11);
}

// SDK8, SDK9 and SDK11 ask the OPPO component whatever the build's channel.
void GameMainSet::SDK8() {
    if (KnownChannel()) ChannelRequests::Common(engine(), OPPO, 9);
}

void GameMainSet::SDK9() {
    if (KnownChannel()) ChannelRequests::Common(engine(), OPPO, 10);
}

void GameMainSet::SDK10() {
    if (Channel() == OPPO || Channel() == XiaoMi) ChannelRequests::Common(engine(), Channel(), 9);
}

void GameMainSet::SDK11() {
    if (KnownChannel()) ChannelRequests::Common(engine(), OPPO, 10);
}

void GameMainSet::OnClickBtnStart() {
    // The start and test pages take turns: this shows the test page, OnClickBtnReturn reverses it
    // and OnClickBtnClose hides both. Each page is checked on its own, so a missing one does not
    // stop the other from switching.
    if (engine::SceneObject* page = test.get()) page->setActive(true);
    if (engine::SceneObject* page = start.get()) page->setActive(false);
}

void GameMainSet::OnClickBtnReturn() {
    if (engine::SceneObject* page = test.get()) page->setActive(false);
    if (engine::SceneObject* page = start.get()) page->setActive(true);
}

void GameMainSet::OnClickBtnClose() {
    if (engine::SceneObject* page = test.get()) page->setActive(false);
    if (engine::SceneObject* page = start.get()) page->setActive(false);
}

void GameMainSet::OnClickBtnYSZC() {
    UIComponent* ui = GameEntry::UI.get();
    // The page belongs to the agreement screen and is reached through the registry. Both the
    // screen and its page may be gone, and one error covers both cases.
    engine::SceneObject* page = ui ? ui->pag_Protocol.get() : nullptr;
    if (!page) {
        reportError("finds no privacy agreement page (GameEntry::UI.pag_Protocol); nothing is shown");
        return;
    }
    page->setActive(true);
}

void GameMainSet::OnClickBtnSandbox() { engine().loadScene(SANDBOX_SCENE); }

void GameMainSet::Describe(engine::ClassBuilder<GameMainSet>& c) {
    // The names are plain texts that the compiler does not compare with the members, so a renamed
    // member needs its text checked by hand.
    c.field("cube", &GameMainSet::cube)
        .field("channel", &GameMainSet::channel)
        .field("emil", &GameMainSet::emil)
        .field("video", &GameMainSet::video)
        .field("start", &GameMainSet::start)
        .field("test", &GameMainSet::test)
        .field("btn_more", &GameMainSet::btn_more)
        .field("btn_yszc", &GameMainSet::btn_yszc)
        .field("btn_start", &GameMainSet::btn_start)
        .field("btn_sandbox", &GameMainSet::btn_sandbox)
        .field("btns", &GameMainSet::btns)
        .field("videoNum", &GameMainSet::videoNum)
        .method("OnClickBtns", &GameMainSet::OnClickBtns)
        .method("OnClickBtnStart", &GameMainSet::OnClickBtnStart)
        .method("OnClickBtnReturn", &GameMainSet::OnClickBtnReturn)
        .method("OnClickBtnClose", &GameMainSet::OnClickBtnClose)
        .method("OnClickBtnYSZC", &GameMainSet::OnClickBtnYSZC)
        .method("OnClickBtnSandbox", &GameMainSet::OnClickBtnSandbox)
        .method("SDK1", &GameMainSet::SDK1)
        .method("SDK2", &GameMainSet::SDK2)
        .method("SDK3", &GameMainSet::SDK3)
        .method("SDK4", &GameMainSet::SDK4)
        .method("SDK5", &GameMainSet::SDK5)
        .method("SDK6", &GameMainSet::SDK6)
        .method("SDK7", &GameMainSet::SDK7)
        .method("SDK8", &GameMainSet::SDK8)
        .method("SDK9", &GameMainSet::SDK9)
        .method("SDK10", &GameMainSet::SDK10)
        .method("SDK11", &GameMainSet::SDK11);
}
