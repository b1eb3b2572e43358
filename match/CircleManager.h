#pragma once
// The poison circle and the maps of the match.
//
// The circle: once the match has started (the player has landed) a 30 s countdown
// shows in tip_text, then the zone shrinks towards its target for 60 s, then a
// fixed second pair takes over and shrinks for the rest of the match. Each frame's
// step is the remaining gap over `time`, so the gap decays as e^(-t / time); the
// centre slides towards the target only once the gap is smaller than the distance
// between the centres, by the same step as the radius, so the target stays inside
// and touching. The ring in the world shows the zone from the first shrink on.
//
// The maps: the big map panel's local units are the ground scaled by m_scale with
// the world origin at the panel's centre; the player's arrow and one icon per enemy
// are placed on it every frame, and the overlay gets the circles. The minimap's
// content scrolls so that the player's point on it stays under the window's centre.
//
// The motors read the zone through ZoneSource.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/ZoneSource.h"
#include "match/CircleData.h"

#include <string>
#include <vector>

namespace engine {
class Picture;
class SceneObject;
class TextLabel;
class UiRect;
}  // namespace engine
class CircleClip;

class CircleManager : public engine::Component, public ZoneSource {
public:
    static constexpr float kCountdown = 30;     // seconds the zone stands before a shrink
    static constexpr float kShrinkWindow = 60;  // seconds of the first pair's shrink
    static constexpr float kIconDelay = 3;      // seconds after the match starts
    // Big-map units per metre as the scrolling and the icons use them.
    static constexpr float kMapFactor = 0.7f;
    static constexpr const char* kIconTemplate = "Prefabs/npc_icon";
    static const CircleData kSecondPair;

    // The manager of the current match scene; empty once that scene is gone.
    static engine::Handle<CircleManager> Instance;

    // ---- Circle ----
    CircleData m_circleData;
    engine::Handle<engine::SceneObject> m_transCircle;
    engine::Handle<CircleClip> m_circleClip_big;
    engine::Handle<engine::TextLabel> tip_text;
    bool m_isMove = false;
    bool can_move = false;
    bool AIInit = false;
    float startTime = 0;

    // ---- Maps ----
    float m_mapWidth = 1000;
    float m_mapHeight = 1000;
    static constexpr float m_xScale = 0.1f;
    static constexpr float m_yScale = 0.1f;
    static constexpr float m_widthPixel = 700;
    static constexpr float m_heightPixel = 700;
    float m_widthScene = 1000;
    float m_scale = 0.7f;
    float m_totalMeter = 100;
    engine::Handle<engine::Picture> m_imgMap;
    float m_viewWidth = 0;
    float m_meter2Pixel = 0;
    engine::Handle<engine::SceneObject> m_player;
    engine::Handle<engine::SceneObject> m_playerArrow;
    engine::Handle<engine::SceneObject> m_playerArrow_big;
    engine::Handle<engine::UiRect> m_playerArrow_rect;
    engine::Handle<engine::UiRect> m_minmap;
    float offset_x = 0;
    float offset_y = 0;
    std::vector<engine::Handle<engine::SceneObject>> m_aiObjects;
    std::vector<engine::Handle<engine::SceneObject>> m_aiIcons;

    static void Describe(engine::ClassBuilder<CircleManager>& c);

    // ZoneSource: the zone is in force once the match has started and while the
    // circle data is usable.
    bool ZoneActive() const override;
    engine::Vec2 ZoneCentre() const override { return m_circleData.bigPos; }
    float ZoneRadius() const override { return m_circleData.bigR; }

    // The ring at (bigPos.x, 0, bigPos.y), scaled to (2 bigR, 1, 2 bigR).
    void UpdateTransCircle();
    // Countdown, then the shrink window, then the second pair.
    engine::Routine WaitAndResetCircleData();
    // Scrolls the minimap after the arrow's last map position, then places and turns
    // the big map's arrow.
    void SetCursorInBigMap();
    void UpdateAIIcons();
    // After kIconDelay: one icon per object tagged "AI", under the big map panel.
    engine::Routine InitializeAIIcons();
    void DestroyIcon(int index);
    // The picture-window minimap: the part of the map picture around the player.
    void SetMeInMini();
    engine::Vec2 PosWorld2Local(engine::Vec2 pos) const;
    engine::Vec3 GetTarget2MiniMapPoint(engine::Vec3 targetWorldPos, engine::Vec3 posPlayer) const;
    // Open and close the big map panel (the overlay's parent): the HUD's map buttons.
    void OpenBigMap() { ShowBigMap(true); }
    void CloseBigMap() { ShowBigMap(false); }
    // "距离缩圈时间：" N "秒", N the seconds left of the current countdown.
    std::string CountdownText() const;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void ShrinkStep();
    void ShowBigMap(bool on);
    // One trace event of the circle's state: `op` is "countdown", "shrink", "pair" or "icons".
    void TraceCircle(const char* op) const;
    void SetTip(const std::string& text);
    void LoadPair(const CircleData& pair);
    float Now() const;

    bool circleUsable_ = false;
};
