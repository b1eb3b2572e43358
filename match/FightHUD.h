#pragma once
// The fight as the player reads it on the match HUD: health, aim, hits, the damage
// taken and where it came from, ammunition and kills. Once the match has started
// and while the player lives it shows
//   - the health bar, whose fill drains and turns from green through yellow to red
//     as health falls, with the health as a whole number in its "Value" label;
//   - the crosshair in the middle of the picture (where shots go), its four ticks
//     ("Up", "Down", "Left", "Right") as far apart as the shooting spread;
//   - the ammunition, rounds left and magazine ("30/30"; red when the magazine is
//     empty), with the reload button; during a reload the reload bar under the
//     crosshair, where the player looks, fills as it goes;
//   - the kill feed: the last kKillLines kills, newest first, each for kKillLineTime:
//     the player's, the player's death and the enemies' kills of each other.
// For kHitMarkerTime after the player's shot hits a character the hit marker shows
// (white; red and larger for a kill). After a hit on the player the screen's edges
// flash red, and for kDamageIndicatorTime the damage indicator stands on a ring
// round the crosshair on the side the shot came from (at the bottom when it came
// from behind), pointing outward. An enemy that fires unseen (off the picture, or
// hidden behind something) is marked for kFireMarkTime on the minimap where it
// fired from, at the minimap's edge when it is farther than the minimap shows.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

#include <deque>
#include <string>
#include <vector>

class CharacterMotor;
class CircleManager;
class PlayerShooting;
class Shooter;
namespace engine {
class Picture;
class SceneObject;
class TextLabel;
class UiRect;
}  // namespace engine

class FightHUD : public engine::Component {
public:
    static constexpr float kHitMarkerTime = 0.2f;       // seconds
    static constexpr float kDamageIndicatorTime = 1.5f;  // seconds
    static constexpr float kHurtFlashTime = 0.4f;       // seconds
    static constexpr float kKillLineTime = 4;           // seconds
    static constexpr size_t kKillLines = 3;
    static constexpr float kFireMarkTime = 1.5f;  // seconds
    static constexpr const char* kPlayerName = "你";
    static constexpr const char* kKilled = " 击败了 ";

    engine::Handle<CharacterMotor> player;
    engine::Handle<engine::SceneObject> healthBar;  // children "Fill" (picture) and "Value" (text)
    engine::Handle<engine::Picture> hurtFlash;      // covers the screen, red at its edges
    engine::Handle<engine::SceneObject> crosshair;
    engine::Handle<engine::SceneObject> hitMarker;  // its pictures are tinted; a kill scales it
    engine::Handle<engine::SceneObject> damageIndicator;
    engine::Handle<engine::TextLabel> ammo;
    engine::Handle<engine::SceneObject> reloadButton;
    engine::Handle<engine::SceneObject> reloadBar;  // its "Fill" picture grows from the left
    engine::Handle<engine::SceneObject> killFeed;  // text labels, one per line, top first
    // The minimap's marks of unseen gunfire: pictures under the minimap window,
    // used in turn; the map that places them (its minimap scale).
    engine::Handle<engine::SceneObject> fireMarks;
    engine::Handle<CircleManager> map;
    float indicatorRadius = 170;  // canvas units from the crosshair
    float crosshairGap = 7;       // canvas units between the ticks at no spread

    static void Describe(engine::ClassBuilder<FightHUD>& c);

    // The kill feed's lines now, newest first.
    std::vector<std::string> killLines() const;
    // Adds a line to the kill feed ("<killer> 击败了 <victim>").
    void AddKill(const std::string& killer, const std::string& victim);

protected:
    void onFirstFrame() override;
    void onFrame() override;

private:
    struct KillLine {
        std::string text;
        double until = 0;
    };
    void OnPlayerDamaged();
    void OnPlayerDead();
    void ShowHealth(const CharacterMotor& m);
    void ShowCrosshair(const PlayerShooting* aim);
    void ShowAmmo(const Shooter* gun);
    void ShowHitMarker(const Shooter* gun, double now);
    void ShowDamage(double now);
    void ShowKillFeed(double now);
    void ShowFireMarks(const CharacterMotor& m, double now);
    bool Seen(engine::Vec3 point, const engine::SceneObject& shooter);
    float CanvasUnitsPerDegree();

    engine::Handle<engine::Picture> healthFill_;
    engine::Handle<engine::TextLabel> healthValue_;
    engine::Handle<engine::Picture> reloadFill_;
    engine::Handle<engine::UiRect> ticks_[4];  // the crosshair's Up, Down, Left, Right
    std::vector<engine::Handle<engine::TextLabel>> feedLines_;
    engine::Handle<Shooter> gun_;            // the player's
    engine::Handle<PlayerShooting> aim_;     // the player's
    // CanvasUnitsPerDegree for the picture size and view it was worked out for.
    struct {
        float width = -1, height = -1, fov = -1, value = 0;
    } unitsPerDegree_;
    int hitsSeen_ = 0;
    int killsSeen_ = 0;
    bool lastHitKilled_ = false;
    double hitUntil_ = -1;
    double hurtUntil_ = -1;
    double damageUntil_ = -1;
    engine::Vec3 damageFrom_{0};
    std::deque<KillLine> kills_;
    struct FireMark {
        engine::Vec3 at{0};
        double until = -1;
    };
    std::vector<FireMark> fireMarks_;
    size_t nextMark_ = 0;
    long long shotsSeen_ = 0;
    long long killsRecorded_ = 0;  // the Gunfire record's kills read so far
    bool hooked_ = false;
};
