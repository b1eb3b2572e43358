/*
 * Brings the boot object up in two stages. On creation it retires an earlier boot object, resets
 * PlatformMessage, builds the switch file's address and looks up the child components. On the
 * first frame it stores the platform information, starts the fetch and shows the agreement screen
 * without waiting for the answer. The stages meet in PlatformMessage: the channel stored there
 * decides which member of the switch file is read and which component CurrentChannel returns. A
 * failed read or fetch is logged and leaves the earlier values in place.
 */
#include "platform/GameEntry.h"

#include "engine/core/Engine.h"
#include "engine/http/HttpAnswers.h"
#include "engine/json/JsonParse.h"
#include "engine/core/SceneObject.h"
#include "platform/CommonSDKComponent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/PlatformResult.h"
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include <memory>

// The handles are static, so they outlast any single GameEntry; that is how onCreate of a new boot
// object finds the one made before it.
engine::Handle<UIComponent> GameEntry::UI;
engine::Handle<CommonSDKComponent> GameEntry::CommonSDK;
engine::Handle<VIVOSDKComponent> GameEntry::VIVOSDK;
engine::Handle<OPPOSDKComponent> GameEntry::OPPOSDK;
engine::Handle<HUAWEISDKComponent> GameEntry::HUAWEISDK;
engine::Handle<OhayooSDKComponent> GameEntry::OhayooSDK;
engine::Handle<XiaoMiSDKComponent> GameEntry::XiaoMiSDK;
engine::Handle<SceneComponent> GameEntry::Scene;

namespace {

// The switch file's address from the build settings, or "" (with an error) when the
// host setting is not an https address.
std::string SwitchUrl(engine::Engine& engine) {
    const engine::Json& host = engine.settings()["switch_host"];
    std::string h = host.is_string() ? host.get<std::string>() : "";
    if (h.rfind("https://", 0) != 0 || h.size() <= 8) {
        engine.log().errorf("build setting switch_host: expected an https address, got {}", host.dump());
        return {};
    }
    while (!h.empty() && h.back() == '/') h.pop_back();
    return h + PlatformMessage::URL_PATH;
}

engine::HttpOptions SwitchOptions(engine::Engine& engine) {
    engine::HttpOptions options;
    const engine::Json& ca = engine.settings()["switch_ca_file"];
    if (ca.is_string()) options.caFile = ca.get<std::string>();
    const engine::Json& timeout = engine.settings()["switch_timeout_seconds"];
    // A timeout that is zero, negative or not a number is ignored, and the default of HttpOptions
    // stays.
    if (timeout.is_number() && timeout.get<double>() > 0) options.timeoutSeconds = timeout.get<double>();
    return options;
}

// The component T of the boot object's child `name`, as a handle; empty (with an
// error) when either is missing.
template <class T>
engine::Handle<T> ChildComponent(engine::SceneObject& boot, const char* name, const char* entry) {
    engine::SceneObject* child = boot.childNamed(name);
    T* c = child ? child->get<T>() : nullptr;
    if (!c) {
        boot.engine().log().errorf("{}: no child \"{}\" with the component for GameEntry::{}; it stays empty",
                                   boot.path(), name, entry);
        return {};
    }
    return c->template handle<T>();
}

}  // namespace

void GameEntry::onCreate() {
    // A boot object made again (the start-up scene loaded once more) takes over from
    // the one that survived: the old one is destroyed so that one start-up runs.
    engine::SceneObject* previous = CommonSDK ? &CommonSDK->object() : (UI ? &UI->object() : nullptr);
    while (previous && previous->parent()) previous = previous->parent();
    // By now previous is the root above the surviving CommonSDK or UI component, so the whole old
    // tree goes at once. Null means there was no earlier boot object. A root that is this object
    // or one of its ancestors is spared, since destroying it would take this object along.
    if (previous && previous != &object() && !object().isDescendantOf(previous)) {
        engine().log().infof("{}: a new boot object takes over; the previous one goes", object().path());
        previous->destroy();
    }
    // Reset comes before the address is stored, so that the new url stands whatever Reset clears.
    PlatformMessage::Reset();
    PlatformMessage::url = SwitchUrl(engine());
    InitCustomComponents();
}

void GameEntry::InitCustomComponents() {
    engine::SceneObject& boot = object();
    UI = ChildComponent<UIComponent>(boot, "Canvas", "UI");
    CommonSDK = ChildComponent<CommonSDKComponent>(boot, "CommonSDK", "CommonSDK");
    VIVOSDK = ChildComponent<VIVOSDKComponent>(boot, "VIVOSDK", "VIVOSDK");
    OPPOSDK = ChildComponent<OPPOSDKComponent>(boot, "OPPOSDK", "OPPOSDK");
    HUAWEISDK = ChildComponent<HUAWEISDKComponent>(boot, "HUAWEISDK", "HUAWEISDK");
    OhayooSDK = ChildComponent<OhayooSDKComponent>(boot, "OhayooSDK", "OhayooSDK");
    XiaoMiSDK = ChildComponent<XiaoMiSDKComponent>(boot, "XiaoMiSDK", "XiaoMiSDK");
    Scene = ChildComponent<SceneComponent>(boot, "SceneMgr", "Scene");
}

// An unknown channel returns from the default case before the null check and so stays silent; only
// a known channel with an empty entry is logged. The entry name is carried along for that message
// alone.
ChannelSDKComponent* GameEntry::CurrentChannel(engine::Engine& engine) {
    ChannelSDKComponent* c = nullptr;
    const char* entry = nullptr;
    switch (PlatformMessage::mChannel) {
        case PlatformMessage::PLATFORM_OPPO: c = OPPOSDK.get(), entry = "OPPOSDK"; break;
        case PlatformMessage::PLATFORM_VIVO: c = VIVOSDK.get(), entry = "VIVOSDK"; break;
        case PlatformMessage::PLATFORM_HUAWEI: c = HUAWEISDK.get(), entry = "HUAWEISDK"; break;
        case PlatformMessage::PLATFORM_Ohayoo: c = OhayooSDK.get(), entry = "OhayooSDK"; break;
        case PlatformMessage::PLATFORM_XiaoMi: c = XiaoMiSDK.get(), entry = "XiaoMiSDK"; break;
        default: return nullptr;
    }
    if (!c) engine.log().errorf("GameEntry::{} is empty; the channel's request is not sent", entry);
    return c;
}

void GameEntry::onFirstFrame() {
    // This comes before the fetch is started because GetRequest picks its member of the switch
    // file by the channel stored here.
    GetPlatformInfoSave();
    startRoutine(GetRequest());
    if (UIComponent* ui = UI.get())
        ui->OnShow();
    else
        reportError("has no agreement screen (GameEntry::UI is empty); the start-up stops here");
}

void GameEntry::GetPlatformInfoSave() {
    CommonSDKComponent* bridge = CommonSDK.get();
    if (!bridge) {
        reportError("has no bridge (GameEntry::CommonSDK is empty); no platform information");
        return;
    }
    const std::string text = bridge->GetPlatformInfo();
    if (text.empty()) {
        engine().log().error("platform information: the native layer returned an empty text; nothing stored");
        return;
    }
    std::string error;
    const engine::Json info = engine::ParseJson(text, error);
    // A text can parse and still be refused, for example an array or a bare number. The parser
    // then gives no error, and the log says "another JSON value" instead.
    if (!info.is_object()) {
        engine().log().errorf("platform information: not a JSON object ({}): {}",
                              error.empty() ? "another JSON value" : error, ResultExcerpt(text));
        return;
    }
    // All four members are checked before any is stored.
    std::string wrong;
    // Notes a bad member in wrong and returns an empty text instead of stopping, so that one log
    // line names all of them. With mServertype and mQQ missing, wrong becomes "mServertype" (a
    // text), "mQQ" (a text).
    auto text_member = [&](const char* key) {
        auto it = info.find(key);
        if (it != info.end() && it->is_string()) return it->get<std::string>();
        wrong += std::string(wrong.empty() ? "" : ", ") + "\"" + key + "\" (a text)";
        return std::string();
    };
    const std::string servertype = text_member("mServertype");
    const std::optional<int> channel = ReadResultInt(info, "mChannel");
    if (!channel) wrong += std::string(wrong.empty() ? "" : ", ") + "\"mChannel\" (an integer)";
    const std::string company = text_member("mCompany");
    const std::string qq = text_member("mQQ");
    if (!wrong.empty()) {
        engine().log().errorf("platform information: missing or of the wrong type: {}; nothing stored in {}", wrong,
                              ResultExcerpt(text));
        return;
    }
    PlatformMessage::mServertype = servertype;
    PlatformMessage::mChannel = *channel;
    PlatformMessage::mCompany = company;
    PlatformMessage::mQQ = qq;
}

engine::Routine GameEntry::GetRequest() {
    // The routine keeps its own copy of the address, because a new boot object may replace
    // PlatformMessage::url while this one is still waiting.
    const std::string url = PlatformMessage::url;
    if (url.empty()) co_return;  // the unusable setting was reported when the boot object was made
    // Owned by this routine: released when it ends, also when the boot object goes first.
    auto request = std::make_unique<engine::HttpRequest>(engine(), url, SwitchOptions(engine()));
    while (!request->done()) co_await engine::NextFrame{};

    // The outcome is traced before it is judged, so a failed request leaves a trace as well. A
    // status of 0 or less has no HTTP answer to show, and the error text is recorded in its place.
    if (request->status() > 0)
        engine().trace({{"kind", "http"}, {"url", url}, {"status", request->status()}});
    else
        engine().trace({{"kind", "http"}, {"url", url}, {"error", request->error()}});
    if (!request->ok()) {
        engine().log().error("Error While Sending: " + request->error());
        co_return;
    }
    // The channel is read after the wait, so the value current at that moment counts. Every
    // channel other than OPPO and VIVO, an unknown one included, reads "hw".
    const char* member = PlatformMessage::mChannel == PlatformMessage::PLATFORM_OPPO   ? "oppo"
                         : PlatformMessage::mChannel == PlatformMessage::PLATFORM_VIVO ? "vivo"
                                                                                       : "hw";
    std::string error;
    const engine::Json file = engine::ParseJson(request->body(), error);
    auto it = file.is_object() ? file.find(member) : file.end();
    // The order of the tests matters: the iterator is dereferenced only once the file is known to
    // be an object that has the member. Only a real boolean is accepted; 1 or "true" in quotes is
    // logged and mNetSwitch keeps its value.
    if (!file.is_object() || it == file.end() || !it->is_boolean()) {
        engine().log().errorf("remote switch file {}: expected a JSON object with true or false in \"{}\"; got {}",
                              url, member, ResultExcerpt(request->body()));
        co_return;
    }
    PlatformMessage::mNetSwitch = it->get<bool>();
}
