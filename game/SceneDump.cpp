/*
 * Writes the state of the loaded scenes' objects as one flat JSON array. DumpObjects walks the
 * scenes and calls DumpObject on what it visits. DumpObject writes a fixed set of members first,
 * then asks the object for one component type after another and adds members for those it finds. A
 * reader of the dump can therefore tell a missing component from a default value by the missing
 * key.
 */
#include "game/SceneDump.h"

#include "app/DataItem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/json/Json.h"
#include "engine/model/Model.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Ui.h"
#include "framework/CharacterMotor.h"
#include "game/JsonValues.h"
#include "match/CircleManager.h"


namespace {

engine::Json Vector(engine::Vec3 v) { return {FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}; }

engine::Json DumpObject(const engine::SceneObject& o) {
    engine::Json j = {{"scene", o.scene().name()},
                      {"path", o.path()},
                      {"tag", o.tag()},
                      {"layer", o.layer()},
                      {"active", o.activeSelf()},
                      {"visible", o.activeInTree()},
                      {"position", Vector(o.position())},
                      {"euler", Vector(o.euler())},
                      {"scale", Vector(o.lossyScale())}};
    engine::Json classes = engine::Json::array();
    // Empty component slots and components without a class name are skipped, so the list can be
    // shorter than componentCount().
    for (size_t i = 0; i < o.componentCount(); ++i)
        if (const engine::Component* c = o.component(i); c && !c->className().empty()) classes.push_back(c->className());
    j["components"] = std::move(classes);
    if (auto* t = o.get<engine::TextLabel>()) j["text"] = t->text;
    if (auto* s = o.get<engine::Slider>()) {
        j["value"] = FloatJson(s->value());
        // Slider, Toggle and Button share this one key, and the last one found wins: on an object
        // with both a Slider and a Button, the Button's flag is what remains.
        j["interactable"] = s->interactable;
    }
    if (auto* t = o.get<engine::Toggle>()) {
        j["isOn"] = t->isOn();
        j["interactable"] = t->interactable;
    }
    if (auto* b = o.get<engine::Button>()) j["interactable"] = b->interactable;
    if (auto* p = o.get<engine::Picture>()) j["sprite"] = p->sprite.path;
    // Where a UI object lies on the screen: [left, bottom, right, top] pixels.
    if (o.get<engine::UiRect>()) {
        // Placement is asked for only when the object has a UiRect, so other objects get no "rect"
        // at all.
        const engine::ScreenRect r = engine::PlacementOf(o).rect;
        j["rect"] = {FloatJson(r.min.x), FloatJson(r.min.y), FloatJson(r.max.x), FloatJson(r.max.y)};
    }
    if (auto* b = o.get<engine::Rigidbody>())
        j["body"] = {{"kinematic", b->isKinematic()}, {"velocity", Vector(b->velocity())}, {"inWorld", b->inWorld()}};
    if (auto* a = o.get<engine::Animator>())
        j["animator"] = {{"state", a->currentStateName()},
                         {"normalizedTime", FloatJson(a->normalizedTime())},
                         {"clip", a->currentClipName()},
                         {"time", FloatJson(a->stateTime())},
                         {"next", a->nextStateName()},
                         {"on", a->isActiveAndEnabled()}};
    if (auto* m = o.get<engine::Model>()) j["model"] = m->asset().path;
    if (auto* d = o.get<DataItem>())
        j["match"] = {{"ai_count", d->ai_count},
                      {"isGameStart", d->isGameStart},
                      {"isGameOver", d->isGameOver},
                      {"checkCanFreefall", d->checkCanFreefall},
                      {"checkCanParachute", d->checkCanParachute}};
    if (auto* m = o.get<CharacterMotor>())
        j["motor"] = {{"groundDistance", FloatJson(m->groundDistance)}, {"isGrounded", m->isGrounded},
                      {"isFreefall", m->isFreefall},   {"isParachute", m->isParachute},
                      {"health", FloatJson(m->currentHealth)}, {"isDead", m->isDead}};
    if (auto* c = o.get<CircleManager>()) {
        const CircleData& d = c->m_circleData;
        // The nested braces matter: a list made up of pairs that start with a text becomes a JSON
        // object, while the two bare numbers of "bigPos" and "smallPos" become an array [x, y].
        // "icons" is only the number of icons.
        j["circle"] = {{"bigR", FloatJson(d.bigR)},
                       {"bigPos", {FloatJson(d.bigPos.x), FloatJson(d.bigPos.y)}},
                       {"smallR", FloatJson(d.smallR)},
                       {"smallPos", {FloatJson(d.smallPos.x), FloatJson(d.smallPos.y)}},
                       {"can_move", c->can_move},
                       {"m_isMove", c->m_isMove},
                       {"active", c->ZoneActive()},
                       {"icons", c->m_aiIcons.size()}};
    }
    return j;
}

}  // namespace

// Starts from an explicit array, so with nothing loaded the result is [] and not null. Entries are
// not grouped by scene, which is why DumpObject stores the scene's name in its entry.
engine::Json DumpObjects(const engine::Engine& engine) {
    engine::Json objects = engine::Json::array();
    for (engine::Scene* s : engine.loadedScenes())
        s->forEach([&](engine::SceneObject* o) { objects.push_back(DumpObject(*o)); });
    return objects;
}
