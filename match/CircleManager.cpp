/*
 * Runs the shrinking safe zone of a match and shows it, with the player and the enemies, on the
 * maps. Each frame onFrame refreshes the big map's arrow and icons, then, once the match has
 * started, either shows a countdown or takes one shrink step. can_move picks between the two, and
 * m_isMove keeps onFrame from starting a second countdown; the coroutine WaitAndResetCircleData
 * sets both and later loads the second pair. Pairs enter through LoadPair, which derives the
 * direction and the usable flag that shrinking relies on. onFirstFrame works out the map scales,
 * so the position conversions need it to have run.
 */
#include "match/CircleManager.h"

#include "app/DataItem.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/json/Json.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/Ui.h"
#include "match/CircleClip.h"
#include "match/MapHeading.h"
#include "match/SetObjectActive.h"

#include <cmath>

engine::Handle<CircleManager> CircleManager::Instance;

// time is not set here and keeps CircleData's default of 10, so this pair starts shrinking at (300
// - 100) / 10 = 20 metres per second.
const CircleData CircleManager::kSecondPair = [] {
    CircleData pair;
    pair.bigR = 300;
    pair.bigPos = engine::Vec2(40, 60);
    pair.smallR = 100;
    pair.smallPos = engine::Vec2(50, 60);
    return pair;
}();

namespace {

// A map element's place in its panel: a UI rectangle's anchored position, else the
// object's local position.
void PlaceOnMap(engine::SceneObject& o, engine::Vec2 at) {
    if (auto* rect = o.get<engine::UiRect>()) {
        rect->anchoredPosition = at;
        o.setLocalPosition(engine::Vec3(0));
    } else {
        o.setLocalPosition(engine::Vec3(at, 0));
    }
}

}  // namespace

void CircleManager::Describe(engine::ClassBuilder<CircleManager>& c) {
    c.field("m_circleData", &CircleManager::m_circleData)
        .field("m_transCircle", &CircleManager::m_transCircle)
        .field("m_circleClip_big", &CircleManager::m_circleClip_big)
        .field("tip_text", &CircleManager::tip_text)
        .field("m_mapWidth", &CircleManager::m_mapWidth)
        .field("m_mapHeight", &CircleManager::m_mapHeight)
        .field("m_widthScene", &CircleManager::m_widthScene)
        .field("m_imgMap", &CircleManager::m_imgMap)
        .field("m_player", &CircleManager::m_player)
        .field("m_playerArrow", &CircleManager::m_playerArrow)
        .field("m_playerArrow_big", &CircleManager::m_playerArrow_big)
        .field("m_playerArrow_rect", &CircleManager::m_playerArrow_rect)
        .field("m_minmap", &CircleManager::m_minmap)
        .field("offset_x", &CircleManager::offset_x)
        .field("offset_y", &CircleManager::offset_y)
        .method("UpdateTransCircle", &CircleManager::UpdateTransCircle)
        .method("SetCursorInBigMap", &CircleManager::SetCursorInBigMap)
        .method("UpdateAIIcons", &CircleManager::UpdateAIIcons)
        .method("DestroyIcon", &CircleManager::DestroyIcon)
        .method("SetMeInMini", &CircleManager::SetMeInMini)
        .method("OpenBigMap", &CircleManager::OpenBigMap)
        .method("CloseBigMap", &CircleManager::CloseBigMap);
}

float CircleManager::Now() const { return static_cast<float>(engine().time().time); }

// The last manager created is the one Instance names.
void CircleManager::onCreate() { Instance = handle<CircleManager>(); }

void CircleManager::onFirstFrame() {
    std::string missing;
    auto need = [&missing](bool set, const char* name) {
        if (!set) missing += missing.empty() ? name : std::string(", ") + name;
    };
    // Missing references are gathered into one message and do not stop the setup; the code that
    // uses them checks for null instead.
    need(bool(m_transCircle), "m_transCircle");
    need(bool(m_circleClip_big), "m_circleClip_big");
    need(bool(tip_text), "tip_text");
    need(bool(m_imgMap), "m_imgMap");
    need(bool(m_player), "m_player");
    need(bool(m_playerArrow_big), "m_playerArrow_big");
    need(bool(m_playerArrow_rect), "m_playerArrow_rect");
    need(bool(m_minmap), "m_minmap");
    if (!missing.empty()) reportErrorf("has no {}; what they show stays off", missing);

    if (m_widthScene > 0) m_scale = m_widthPixel / m_widthScene;
    else reportErrorf(".m_widthScene is {}; the big map keeps {} units per metre", m_widthScene, m_scale);
    // The minimap shows the share m_xScale of the map's width, so this is the width in metres of
    // what is visible. With a width of 1000 and a share of 0.2 that is 200 metres, and a view 100
    // units wide gives 0.5 units per metre.
    m_totalMeter = m_mapWidth * m_xScale;
    if (engine::Picture* img = m_imgMap.get()) {
        const engine::UiPlacement at = engine::PlacementOf(img->object());
        // Dividing by the scale gives the width in the picture's own units; the lower bound keeps
        // a picture scaled to 0 from dividing by zero.
        m_viewWidth = at.rect.size().x / std::max(at.scale.x, 1e-6f);
    }
    m_meter2Pixel = m_totalMeter > 0 ? m_viewWidth / m_totalMeter : 0;

    // The pair is copied onto itself; the call is made for the direction, the usable flag and the
    // error report.
    LoadPair(m_circleData);
    SetObjectActive(m_transCircle, false);
    startTime = Now();
    if (CircleClip* clip = m_circleClip_big.get()) clip->SetNeutral();
}

// The direction is worked out once per pair. It stays valid while the zone shrinks because the big
// centre only moves along the line towards the small one. time must be above 0 because the speed
// is divided by it.
void CircleManager::LoadPair(const CircleData& pair) {
    m_circleData = pair;
    m_circleData.GetAngle();
    circleUsable_ = m_circleData.IsUsable() && m_circleData.time > 0;
    if (!circleUsable_)
        reportErrorf(
            ".m_circleData has bigR {}, smallR {} and time {} (each must be above 0); the zone stays as it is "
            "and damages nobody",
            m_circleData.bigR, m_circleData.smallR, m_circleData.time);
}

// False without a match state, before the match starts, and for a pair that LoadPair found
// unusable.
bool CircleManager::ZoneActive() const {
    DataItem* match = DataItem::Instance.get();
    return match && match->isGameStart && circleUsable_;
}

void CircleManager::onFrame() {
    SetCursorInBigMap();
    UpdateAIIcons();
    DataItem* match = DataItem::Instance.get();
    if (!match) {
        reportErrorOnce("finds no match state (DataItem); the circle does not run");
        return;
    }
    if (!match->isGameStart) return;
    // The icons are set up once, on the first frame that sees the match started.
    if (!AIInit) {
        startRoutine(InitializeAIIcons());
        AIInit = true;
    }
    if (!can_move) {
        SetTip(CountdownText());
        // The coroutine is started on the first waiting frame only; later waiting frames just
        // refresh the countdown text.
        if (!m_isMove) {
            startRoutine(WaitAndResetCircleData());
            m_isMove = true;
        }
        return;
    }
    ShrinkStep();
}

std::string CircleManager::CountdownText() const {
    // The remainder makes the count wrap: at startTime the full kCountdown is left, 3 seconds
    // later kCountdown - 3, and after a whole kCountdown it begins again from the top.
    const double left = kCountdown - std::fmod(static_cast<double>(Now()) - startTime, static_cast<double>(kCountdown));
    return "距离缩圈时间：" + engine::FormatF0(left) + "秒";
}

void CircleManager::SetTip(const std::string& text) {
    if (engine::TextLabel* tip = tip_text.get()) tip->text = text;
}

void CircleManager::ShrinkStep() {
    SetTip("");
    SetObjectActive(m_transCircle, true);
    CircleData& c = m_circleData;
    if (circleUsable_) {
        // The speed is taken from the current gap between the radii, so the shrink slows down as
        // the gap closes.
        const float step = c.Speed() * static_cast<float>(engine().time().deltaTime);
        c.bigR -= step;
        // While the small circle lies wholly inside the big one, only the radius falls. With the
        // second pair the centres are 10 apart, so the centre stays put until bigR has come down
        // to 110.
        if (c.bigR > c.smallR + c.Distance()) {
            UpdateTransCircle();
        } else if (c.bigR > c.smallR) {
            // The circles now touch on the inside. Moving the centre by the same step as the
            // radius lowers the gap and the distance equally, which keeps the target inside the
            // zone.
            c.bigPos += engine::Vec2(c.cos, c.sin) * step;
            UpdateTransCircle();
        } else {
            // m_isMove is set along with the start, so the waiting branch of onFrame does not
            // start another countdown on top of this one.
            startRoutine(WaitAndResetCircleData());
            m_isMove = true;
        }
    }
    // Only the radii are scaled to map units; the centres are passed in metres, as CircleClip
    // expects.
    if (CircleClip* clip = m_circleClip_big.get()) clip->SetClip(c.bigPos, m_scale * c.bigR, c.smallPos, m_scale * c.smallR);
}

void CircleManager::UpdateTransCircle() {
    engine::SceneObject* ring = m_transCircle.get();
    if (!ring) return;
    const CircleData& c = m_circleData;
    ring->setPosition(engine::Vec3(c.bigPos.x, 0, c.bigPos.y));
    // The scale is the diameter: a bigR of 300 gives 600 across.
    ring->setLocalScale(engine::Vec3(2 * c.bigR, 1, 2 * c.bigR));
}

// One round of the zone: a countdown, then a shrink window, then the switch to the second pair.
// onFrame keeps running during both waits and does the visible work.
engine::Routine CircleManager::WaitAndResetCircleData() {
    can_move = false;
    startTime = Now();
    SetTip(CountdownText());
    TraceCircle("countdown");
    co_await engine::WaitSeconds{kCountdown};
    // Both flags change with no wait between them. If onFrame could run while both were false, it
    // would start another countdown.
    m_isMove = false;
    can_move = true;
    SetTip("");
    TraceCircle("shrink");
    co_await engine::WaitSeconds{kShrinkWindow};
    // The second pair replaces the current one however far the shrink has come. can_move is left
    // alone here, so no countdown is started for the new pair.
    LoadPair(kSecondPair);
    SetObjectActive(m_transCircle, true);
    UpdateTransCircle();
    TraceCircle("pair");
}

// The icon count is the number of slots, including those whose icon was destroyed or never made.
void CircleManager::TraceCircle(const char* op) const {
    const CircleData& c = m_circleData;
    engine().trace({{"kind", "circle"},
                    {"op", op},
                    {"bigR", c.bigR},
                    {"bigPos", {c.bigPos.x, c.bigPos.y}},
                    {"smallR", c.smallR},
                    {"smallPos", {c.smallPos.x, c.smallPos.y}},
                    {"icons", m_aiIcons.size()}});
}

// ---- Maps ----

void CircleManager::SetCursorInBigMap() {
    engine::UiRect* arrowRect = m_playerArrow_rect.get();
    // The content moves against the arrow: an arrow at (10, 5) shifts it by -kMapFactor times (10,
    // 5) from the offset.
    if (engine::UiRect* content = m_minmap.get(); content && arrowRect)
        content->anchoredPosition = engine::Vec2(offset_x, offset_y) - kMapFactor * arrowRect->anchoredPosition;
    engine::SceneObject* player = m_player.get();
    engine::SceneObject* arrow = m_playerArrow_big.get();
    if (!player || !arrow) return;
    const engine::Vec3 p = player->position();
    // World X and Z become the map's x and y; height is dropped.
    PlaceOnMap(*arrow, engine::Vec2(p.x, p.z) * m_scale);
    arrow->setEuler(engine::Vec3(0, 0, -Yaw(*player)));
}

void CircleManager::UpdateAIIcons() {
    for (size_t i = 0; i < m_aiObjects.size(); ++i) {
        engine::SceneObject* enemy = m_aiObjects[i].get();
        if (!enemy) {
            // The slot is emptied but not removed, so that index i keeps naming the same enemy in
            // both lists. Later frames reach this again and find nothing left to destroy.
            DestroyIcon(static_cast<int>(i));
            continue;
        }
        if (engine::SceneObject* icon = m_aiIcons[i].get()) {
            const engine::Vec3 e = enemy->position();
            PlaceOnMap(*icon, kMapFactor * engine::Vec2(e.x, e.z));
        }
    }
}

engine::Routine CircleManager::InitializeAIIcons() {
    co_await engine::WaitSeconds{kIconDelay};
    m_aiObjects.clear();
    m_aiIcons.clear();
    // The enemies are listed once, after the delay; one that appears later gets no icon. Handles
    // are kept so that a destroyed enemy reads as null in UpdateAIIcons.
    for (engine::SceneObject* enemy : engine().findAllWithTag("AI")) m_aiObjects.push_back(enemy->handle());
    // Sized before the panel check, because UpdateAIIcons indexes both lists alike even when no
    // icon could be made.
    m_aiIcons.resize(m_aiObjects.size());
    CircleClip* clip = m_circleClip_big.get();
    engine::SceneObject* panel = clip ? clip->object().parent() : nullptr;
    if (!panel) {
        reportError(".m_circleClip_big has no big map panel above it; the enemies get no icons");
        co_return;
    }
    for (size_t i = 0; i < m_aiObjects.size(); ++i)
        if (engine::SceneObject* icon = engine().resources().instantiate(kIconTemplate, panel)) m_aiIcons[i] = icon->handle();
    // Places the new icons at once instead of leaving them at the template's position until the
    // next frame.
    UpdateAIIcons();
    TraceCircle("icons");
}

void CircleManager::DestroyIcon(int index) {
    // The method is also registered by name, so any index may arrive; one outside the list is
    // ignored.
    if (index < 0 || static_cast<size_t>(index) >= m_aiIcons.size()) return;
    if (engine::SceneObject* icon = m_aiIcons[index].get()) icon->destroy();
    m_aiIcons[index].reset();
}

void CircleManager::SetMeInMini() {
    engine::Picture* img = m_imgMap.get();
    engine::SceneObject* player = m_player.get();
    if (!img || !player) return;
    const engine::Vec3 p = player->position();
    // Half the window is taken off to put the player in its middle: at 500 of 1000 metres with a
    // share of 0.2, the window starts at 0.4 and ends at 0.6.
    img->uvRect = {p.x / m_mapWidth - m_xScale * 0.5f, p.z / m_mapHeight - m_yScale * 0.5f, m_xScale, m_yScale};
    if (engine::SceneObject* arrow = m_playerArrow.get()) {
        const engine::Vec3 own = arrow->euler();
        arrow->setEuler(engine::Vec3(own.x, own.y, -Yaw(*player)));
    }
}

// Moves the origin from the map's corner to its centre: x = 0 lands at minus half of m_widthPixel,
// and x = m_widthScene at plus half.
engine::Vec2 CircleManager::PosWorld2Local(engine::Vec2 pos) const {
    return engine::Vec2(pos.x * m_scale - m_widthPixel * 0.5f, pos.y * m_scale - m_heightPixel * 0.5f);
}

// The result is relative to the player, who sits at the minimap's centre. Both axes use the scale
// derived from the width, and a scale of 0 puts every target on the centre.
engine::Vec3 CircleManager::GetTarget2MiniMapPoint(engine::Vec3 targetWorldPos, engine::Vec3 posPlayer) const {
    return engine::Vec3((targetWorldPos.x - posPlayer.x) * m_meter2Pixel, (targetWorldPos.z - posPlayer.z) * m_meter2Pixel, 0);
}

// The panel is the parent of the clip's object, the same one the enemy icons are created under, so
// they are shown and hidden with it.
void CircleManager::ShowBigMap(bool on) {
    CircleClip* clip = m_circleClip_big.get();
    engine::SceneObject* panel = clip ? clip->object().parent() : nullptr;
    if (panel) panel->setActive(on);
}
