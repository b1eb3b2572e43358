/*
 * Draws the fight HUD mostly by polling. The first frame resolves the child pictures and labels,
 * subscribes to the player motor's damage and death events, and takes the present shot, hit and
 * kill counts as a baseline. After that each frame compares the counters with the values last seen
 * and turns differences into end times or feed lines, and the Show methods draw whatever has not
 * yet run out. The event handlers draw nothing themselves: they store a position, end times or a
 * feed line for the frame update to pick up.
 */
#include "match/FightHUD.h"
#include "engine/core/ClassRegistry.h"

#include "app/DataItem.h"
#include "engine/core/Check.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"
#include "framework/CharacterMotor.h"
#include "framework/Gunfire.h"
#include "framework/MainView.h"
#include "framework/PlayerShooting.h"
#include "framework/Shooter.h"
#include "match/CircleManager.h"
#include "match/SetObjectActive.h"

#include <algorithm>
#include <cmath>

namespace {

// Deep enough that the white number on the bar reads on each of them.
constexpr engine::Color kHealthy{0.18f, 0.6f, 0.24f, 1};
constexpr engine::Color kHurt{0.8f, 0.55f, 0.08f, 1};
constexpr engine::Color kDying{0.78f, 0.12f, 0.08f, 1};
constexpr engine::Color kHitColor{1, 1, 1, 1};
constexpr engine::Color kKillColor{0.95f, 0.15f, 0.1f, 1};
constexpr engine::Color kAmmoColor{1, 1, 1, 1};
constexpr engine::Color kEmptyColor{1, 0.3f, 0.25f, 1};

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Green above 60 %, through yellow at 40 % to red at 15 % and below.
engine::Color HealthColor(float share) {
    if (share >= 0.6f) return kHealthy;
    // The two ramps meet at kHurt. A share of 0.5 gives 0.1 / 0.2 = 0.5, halfway from kHurt to
    // kHealthy; 0.275 gives 0.125 / 0.25 = 0.5, halfway from kDying to kHurt.
    if (share >= 0.4f) return Mix(kHurt, kHealthy, (share - 0.4f) / 0.2f);
    return Mix(kDying, kHurt, std::clamp((share - 0.15f) / 0.25f, 0.0f, 1.0f));
}

// Gives an empty handle when the parent, the child or its component is missing, so optional parts
// can be resolved without checks here and tested where they are used.
template <class T>
engine::Handle<T> ChildOf(const engine::Handle<engine::SceneObject>& parent, const char* name) {
    engine::SceneObject* p = parent.get();
    engine::SceneObject* c = p ? p->findPath(name) : nullptr;
    T* t = c ? c->get<T>() : nullptr;
    return t ? t->template handle<T>() : engine::Handle<T>();
}

void Place(engine::SceneObject* o, engine::Vec2 at) {
    if (engine::UiRect* r = o ? o->get<engine::UiRect>() : nullptr) r->anchoredPosition = at;
}

}  // namespace

void FightHUD::Describe(engine::ClassBuilder<FightHUD>& c) {
    c.field("player", &FightHUD::player)
        .field("healthBar", &FightHUD::healthBar)
        .field("hurtFlash", &FightHUD::hurtFlash)
        .field("crosshair", &FightHUD::crosshair)
        .field("hitMarker", &FightHUD::hitMarker)
        .field("damageIndicator", &FightHUD::damageIndicator)
        .field("ammo", &FightHUD::ammo)
        .field("reloadButton", &FightHUD::reloadButton)
        .field("reloadBar", &FightHUD::reloadBar)
        .field("killFeed", &FightHUD::killFeed)
        .field("fireMarks", &FightHUD::fireMarks)
        .field("map", &FightHUD::map)
        .field("indicatorRadius", &FightHUD::indicatorRadius)
        .field("crosshairGap", &FightHUD::crosshairGap);
}

void FightHUD::onFirstFrame() {
    // Returning here leaves hooked_ false, which keeps onFrame from doing anything.
    CHECK_OR_RETURN(player, ".player is not set; the fight is not shown");
    healthFill_ = ChildOf<engine::Picture>(healthBar, "Fill");
    healthValue_ = ChildOf<engine::TextLabel>(healthBar, "Value");
    if (healthBar && (!healthFill_ || !healthValue_))
        reportError(".healthBar has no \"Fill\" picture or no \"Value\" label; the health is shown in part");
    reloadFill_ = ChildOf<engine::Picture>(reloadBar, "Fill");
    if (reloadBar && !reloadFill_) reportError(".reloadBar has no \"Fill\" picture; a reload shows no progress");
    const char* tickNames[4] = {"Up", "Down", "Left", "Right"};
    for (int i = 0; i < 4; ++i) ticks_[i] = ChildOf<engine::UiRect>(crosshair, tickNames[i]);
    for (auto* o : {&hitMarker, &damageIndicator, &reloadBar}) SetObjectActive(*o, false);
    if (engine::Picture* flash = hurtFlash.get()) flash->object().setActive(false);
    CharacterMotor* m = player.get();
    // The callbacks capture a handle rather than the bare pointer, so an event that arrives after
    // the HUD is gone finds nothing to call instead of a dangling object.
    m->onReceiveDamage.Add(this, [self = handle<FightHUD>()] {
        if (FightHUD* hud = self.get()) hud->OnPlayerDamaged();
    });
    m->onDead.Add(this, [self = handle<FightHUD>()] {
        if (FightHUD* hud = self.get()) hud->OnPlayerDead();
    });
    hooked_ = true;
    if (engine::SceneObject* marks = fireMarks.get()) {
        // One record per child: fireMarks_[i] belongs to child i, so ShowFireMarks relies on the
        // children keeping their number and order.
        fireMarks_.resize(marks->childCount());
        for (size_t i = 0; i < marks->childCount(); ++i) marks->child(i)->setActive(false);
    }
    // Starting from the present counts keeps earlier shots and kills out of the minimap marks, the
    // hit marker and the feed.
    shotsSeen_ = engine().service<Gunfire>().count();
    killsRecorded_ = engine().service<Gunfire>().killCount();
    if (Shooter* gun = m->object().get<Shooter>()) {
        gun_ = gun->handle<Shooter>();
        hitsSeen_ = gun->hits(), killsSeen_ = gun->kills();
    }
    if (PlayerShooting* aim = m->object().get<PlayerShooting>()) aim_ = aim->handle<PlayerShooting>();
    // Children without a label are skipped, so entry i of feedLines_ is the i-th label and shows
    // the i-th newest kill.
    if (engine::SceneObject* feed = killFeed.get())
        for (size_t i = 0; i < feed->childCount(); ++i)
            if (engine::TextLabel* t = feed->child(i)->get<engine::TextLabel>()) feedLines_.push_back(t->handle<engine::TextLabel>());
}

void FightHUD::OnPlayerDamaged() {
    const CharacterMotor* m = player.get();
    const engine::SceneObject* from = m ? m->lastDamage.sender.get() : nullptr;
    if (!from) return;  // the zone: no one to point at
    const double now = engine().time().time;
    // The position is copied at the hit, so the indicator keeps pointing to where the damage came
    // from even if the sender moves or disappears. Another hit overwrites it and restarts both
    // times.
    damageFrom_ = from->position();
    damageUntil_ = now + kDamageIndicatorTime;
    hurtUntil_ = now + kHurtFlashTime;
}

void FightHUD::OnPlayerDead() {
    const CharacterMotor* m = player.get();
    // A death without a sender object adds no line.
    if (const engine::SceneObject* from = m ? m->lastDamage.sender.get() : nullptr) AddKill(from->name(), kPlayerName);
}

void FightHUD::AddKill(const std::string& killer, const std::string& victim) {
    // The newest line goes to the front and all lines last equally long, so the back one runs out
    // first. ShowKillFeed depends on this order, since it removes lines from the back only.
    kills_.push_front({killer + kKilled + victim, engine().time().time + kKillLineTime});
    while (kills_.size() > kKillLines) kills_.pop_back();
}

std::vector<std::string> FightHUD::killLines() const {
    std::vector<std::string> lines;
    for (const KillLine& k : kills_) lines.push_back(k.text);
    return lines;
}

void FightHUD::onFrame() {
    CharacterMotor* m = player.get();
    if (!hooked_ || !m) return;
    const DataItem* match = DataItem::Instance.get();
    const bool fighting = match && match->isGameStart && !m->isDead && m->object().activeInTree();
    const double now = engine().time().time;
    const Shooter* gun = gun_.get();
    // The hit marker and the feed keep count even while hidden, so nothing from
    // before the match shows late.
    ShowHitMarker(gun, now);
    for (auto* o : {&healthBar, &crosshair, &reloadButton}) SetObjectActive(*o, fighting);
    if (engine::TextLabel* a = ammo.get()) a->object().setActive(fighting);
    ShowKillFeed(now);
    // A time of -1 makes ShowFireMarks read past new shots without marking them and hide the marks
    // already standing.
    ShowFireMarks(*m, fighting ? now : -1);
    if (!fighting) {
        // ShowHitMarker has already run in this frame and may have switched its marker on, so it
        // is switched off again here.
        for (auto* o : {&hitMarker, &damageIndicator, &reloadBar}) SetObjectActive(*o, false);
        if (engine::Picture* flash = hurtFlash.get()) flash->object().setActive(false);
        return;
    }
    ShowHealth(*m);
    ShowCrosshair(aim_.get());
    ShowAmmo(gun);
    ShowDamage(now);
}

// The label subtracts 1e-3 before rounding up, so float noise such as 50.0004 still reads 50,
// while 0.3 reads 1.
void FightHUD::ShowHealth(const CharacterMotor& m) {
    const float share = m.maxHealth > 0 ? std::clamp(m.currentHealth / m.maxHealth, 0.0f, 1.0f) : 0.0f;
    if (engine::Picture* fill = healthFill_.get()) {
        // The fill is sized by its right anchor: a share of 0.25 ends it a quarter of the way
        // across its parent.
        if (engine::UiRect* r = fill->object().get<engine::UiRect>()) r->anchorMax.x = share;
        fill->color = HealthColor(share);
    }
    // Rounded up, so a scratch left standing never reads 0.
    if (engine::TextLabel* value = healthValue_.get())
        value->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, m.currentHealth) - 1e-3f)));
}

// The result is canvas units per unit of tangent, so callers multiply it by the tangent of an
// angle and not by degrees. With a half height of 540 and a 60 degree view it is 540 / 0.577 =
// 935, which puts 2 degrees at 935 × 0.0349 = 33 units from the centre.
float FightHUD::CanvasUnitsPerDegree() {
    // Half the picture's height in canvas units over the tangent of half the view;
    // worked out again only when the picture's size or the view changes.
    const engine::SceneObject* c = crosshair.get();
    const engine::SceneObject* parent = c ? c->parent() : nullptr;
    const engine::Camera* cam = engine().service<MainView>().camera();
    // With 0 the spread adds nothing, and the ticks stand at crosshairGap.
    if (!parent || !cam) return 0;
    const engine::Rect picture = cam->pixelRect();
    auto& u = unitsPerDegree_;
    if (picture.width != u.width || picture.height != u.height || cam->fieldOfView != u.fov) {
        const engine::UiPlacement place = engine::PlacementOf(*parent);
        // Dividing by the scale turns the placed height into canvas units, the ones the ticks'
        // positions are in; the floor of 1e-6 prevents a division by zero.
        const float halfHeight = place.rect.size().y / std::max(1e-6f, place.scale.y) * 0.5f;
        u = {picture.width, picture.height, cam->fieldOfView, halfHeight / std::tan(glm::radians(cam->fieldOfView) * 0.5f)};
    }
    return u.value;
}

void FightHUD::ShowCrosshair(const PlayerShooting* aim) {
    if (!crosshair) return;
    const float spread = aim ? aim->spread() : 0;
    const float offset = crosshairGap + CanvasUnitsPerDegree() * std::tan(glm::radians(spread));
    // Same order as tickNames in onFirstFrame, because ticks_ is filled by that index.
    const engine::Vec2 at[4] = {{0, offset}, {0, -offset}, {-offset, 0}, {offset, 0}};
    for (int i = 0; i < 4; ++i)
        if (engine::UiRect* r = ticks_[i].get()) r->anchoredPosition = at[i];
}

void FightHUD::ShowAmmo(const Shooter* gun) {
    engine::TextLabel* a = ammo.get();
    if (!a || !gun) return;
    a->text = std::to_string(gun->rounds()) + "/" + std::to_string(gun->magazine());
    a->color = gun->magazine() > 0 && gun->rounds() == 0 ? kEmptyColor : kAmmoColor;
    SetObjectActive(reloadBar, gun->reloading());
    if (engine::Picture* fill = reloadFill_.get(); fill && gun->reloading()) {
        // The bar shows the share done: 0.5 s left of 2 s gives 1 - 0.25 = 0.75. A reload time of
        // 0 shows a full bar instead of dividing by it.
        const float time = gun->kind().reloadTime;
        if (engine::UiRect* r = fill->object().get<engine::UiRect>())
            r->anchorMax.x = time > 0 ? std::clamp(1 - gun->reloadLeft() / time, 0.0f, 1.0f) : 1.0f;
    }
}

void FightHUD::ShowHitMarker(const Shooter* gun, double now) {
    if (gun && gun->hits() != hitsSeen_) {
        // Must come before killsSeen_ is brought up to date below, or no hit would ever be shown
        // as a kill.
        lastHitKilled_ = gun->kills() != killsSeen_;
        hitsSeen_ = gun->hits();
        hitUntil_ = now + kHitMarkerTime;
    }
    if (gun && gun->kills() != killsSeen_) {
        const engine::SceneObject* victim = gun->lastShot().hit.get();
        // The object hit may be a part of the character, so the motor is looked for up through the
        // parents and the feed takes the name of the motor's object.
        const CharacterMotor* vm = victim ? victim->getInParents<CharacterMotor>() : nullptr;
        if (vm) AddKill(kPlayerName, vm->object().name());
        // Updated even when no victim was found; otherwise the same kill would count as new in the
        // next frame.
        killsSeen_ = gun->kills();
    }
    engine::SceneObject* marker = hitMarker.get();
    if (!marker) return;
    const bool on = now < hitUntil_;
    marker->setActive(on);
    if (!on) return;
    marker->setLocalScale(engine::Vec3(lastHitKilled_ ? 1.4f : 1.0f));
    for (size_t i = 0; i < marker->childCount(); ++i)
        if (engine::Picture* p = marker->child(i)->get<engine::Picture>()) p->color = lastHitKilled_ ? kKillColor : kHitColor;
}

void FightHUD::ShowDamage(double now) {
    if (engine::Picture* flash = hurtFlash.get()) {
        const bool on = now < hurtUntil_;
        flash->object().setActive(on);
        // Fades in a straight line from 1 to 0: with 0.1 s left the alpha is 0.1 / 0.4 = 0.25.
        if (on) flash->color.a = static_cast<float>((hurtUntil_ - now) / kHurtFlashTime);
    }
    engine::SceneObject* indicator = damageIndicator.get();
    if (!indicator) return;
    const bool on = now < damageUntil_;
    indicator->setActive(on);
    const engine::Camera* cam = engine().service<MainView>().camera();
    if (!on || !cam) return;
    // The source's bearing from the player, against the camera's heading, on the
    // ground: 0 ahead, 90 to the right, 180 behind. Up the screen is ahead. From the
    // player, not the camera: the camera stands metres behind, and a shooter between
    // the two is behind the player all the same.
    const CharacterMotor* m = player.get();
    const engine::Vec3 to = damageFrom_ - (m ? m->object().position() : cam->object().position());
    const engine::Vec3 ahead = cam->object().forward();
    // With the camera facing +x (90) and the source towards -z (180) the bearing is 90, to the
    // right. The difference can leave [-180, 180], which does no harm because sine, cosine and the
    // turn below repeat every 360 degrees.
    const float bearing = glm::degrees(std::atan2(to.x, to.z) - std::atan2(ahead.x, ahead.z));
    const float a = glm::radians(bearing);
    Place(indicator, {indicatorRadius * std::sin(a), indicatorRadius * std::cos(a)});
    // Bearings grow clockwise, hence the minus sign that keeps the indicator pointing outward.
    indicator->setLocalEuler(engine::Vec3(0, 0, -bearing));
}

void FightHUD::ShowKillFeed(double now) {
    // Kills among the others; the player's own kills and death come in above.
    const engine::SceneObject* me = player.get() ? &player.get()->object() : nullptr;
    killsRecorded_ = engine().service<Gunfire>().KillsSince(killsRecorded_, [&](const Gunfire::Kill& k) {
        // Kills by or of the player are left out because ShowHitMarker and OnPlayerDead add them
        // under kPlayerName; taking them here as well would list them twice.
        if (k.shooter.get() != me && (!me || k.targetName != me->name())) AddKill(k.shooterName, k.targetName);
    });
    while (!kills_.empty() && now >= kills_.back().until) kills_.pop_back();
    for (size_t i = 0; i < feedLines_.size(); ++i) {
        engine::TextLabel* t = feedLines_[i].get();
        if (!t) continue;
        t->object().setActive(i < kills_.size());
        if (i < kills_.size()) t->text = kills_[i].text;
    }
}

// Checks the picture's bounds first and casts a ray only for a point inside them. A ray that meets
// nothing, the shooter or one of its descendants means seen. Without a camera the answer is false,
// so the shot gets a mark.
bool FightHUD::Seen(engine::Vec3 point, const engine::SceneObject& shooter) {
    const engine::Camera* cam = engine().service<MainView>().camera();
    if (!cam) return false;
    const engine::Vec3 screen = cam->worldToScreenPoint(point);
    const engine::Rect r = cam->pixelRect();
    if (screen.z <= 0 || screen.x < r.x || screen.x > r.x + r.width || screen.y < r.y || screen.y > r.y + r.height)
        return false;
    // On the picture: seen unless something other than the shooter stands between.
    const engine::Vec3 from = cam->object().position();
    engine::QueryFilter filter;
    // The player's body is often between the camera and the scene, and would otherwise hide
    // shooters beyond it.
    if (const CharacterMotor* m = player.get()) filter.skip = m->body();
    auto hit = engine().service<engine::Physics>().worldOf(shooter).raycast(from, point - from, glm::distance(from, point), filter);
    if (!hit) return true;
    const engine::SceneObject* o = hit->object();
    return o && (o == &shooter || o->isDescendantOf(&shooter));
}

void FightHUD::ShowFireMarks(const CharacterMotor& m, double now) {
    engine::SceneObject* marks = fireMarks.get();
    if (!marks || fireMarks_.empty()) return;
    shotsSeen_ = engine().service<Gunfire>().Since(shotsSeen_, [&](const Gunfire::Shot& shot) {
        engine::SceneObject* from = shot.shooter.get();
        if (now < 0 || !from || from->tag() != "AI" || Seen(shot.origin, *from)) return;
        // The slots are reused in a ring: with 4 marks the fifth shot replaces the first. The
        // early return on an empty fireMarks_ also keeps this remainder from dividing by zero.
        fireMarks_[nextMark_++ % fireMarks_.size()] = {shot.origin, now + kFireMarkTime};
    });
    CircleManager* minimap = map.get();
    const engine::UiRect* window = marks->parent() ? marks->parent()->get<engine::UiRect>() : nullptr;
    // A 200 by 160 window gives 80 - 8 = 72, which holds the marks 8 units inside its shorter
    // side.
    const float edge = window ? std::min(window->sizeDelta.x, window->sizeDelta.y) * 0.5f - 8 : 80;
    for (size_t i = 0; i < fireMarks_.size(); ++i) {
        engine::SceneObject* mark = marks->child(i);
        const bool on = minimap && now >= 0 && now < fireMarks_[i].until;
        mark->setActive(on);
        if (!on) continue;
        // Worked out anew each frame from the stored world position, so a mark stays on its spot
        // of the map while the player moves.
        const engine::Vec3 p = minimap->GetTarget2MiniMapPoint(fireMarks_[i].at, m.object().position());
        engine::Vec2 at(p.x, p.y);
        // Pulls a distant mark back onto a circle of radius edge in the same direction: with an
        // edge of 72, (144, 0) becomes (72, 0).
        if (glm::length(at) > edge) at = glm::normalize(at) * edge;
        Place(mark, at);
    }
}
