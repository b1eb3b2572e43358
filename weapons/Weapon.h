#pragma once
// One entry of the weapon catalog, its attachment slots and the three enumerations
// that go with it, plus the look-ups the repository screen and the model viewer make.
//
// The attachment kinds (EquipType) are shared with the attachment cards of the
// repository screen and the attachment nodes of the weapon models, so their values
// (101 to 111) are fixed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class WeaponType : int32_t {
    ShotGun = 0,
    Sniper_Rifle = 1,
    Assault_Rifle = 2,
    HandGun = 3,
    Shoot_Rifle = 4,
    Auto_Rifle = 5,
    ThrowObject = 6,
};

enum class BulletType : int32_t {
    mm45 = 0,
    mm5_56 = 1,
    mm7_62 = 2,
    mm9 = 3,
    mm12 = 4,
};

enum class EquipType : int32_t {
    sight_2x = 101,
    sight_3x = 102,
    sight_4x = 103,
    sight_6x = 104,
    sight_8x = 105,
    xiaoyin_1 = 106,
    xiaoyin_2 = 107,
    buchang_1 = 108,
    buchang_2 = 109,
    buchang_3 = 110,
    woba = 111,
};

// Which attachment node of a weapon model a kind is fitted to.
enum class EquipGroup { None, Sight, Suppressor, Compensator, Grip };

// One attachment kind a slot accepts.
struct Equippment_object {
    EquipType equipType{};
};

// One attachment slot; an empty list accepts nothing.
struct Equippment {
    std::vector<Equippment_object> equippments_obj;
};

// A catalog entry. The five combat figures are authored and kept, nothing reads them.
// The slot's position in `equippments` is the number of the attachment tab that shows it.
class Weapon {
public:
    Weapon() = default;
    Weapon(int32_t id, std::string name, WeaponType weaponType, std::string description);
    Weapon(const Weapon&) = default;
    Weapon(Weapon&&) = default;
    Weapon& operator=(const Weapon&) = default;
    Weapon& operator=(Weapon&&) = default;
    virtual ~Weapon() = default;

    void Collect() {}
    virtual void ShowEquippment(int) {}
    virtual void HideEquippment(int) {}

    int32_t weapon_id = 0;
    std::string weapon_name;
    std::string description;
    WeaponType weaponType{};
    BulletType bulletType{};
    int32_t damage_min = 0;
    int32_t damage_max = 0;
    int32_t valid_area = 0;
    int32_t shot_frequence = 0;
    int32_t bullet_num = 0;
    std::vector<Equippment> equippments;
};

// The first weapon in list order with that id, or nullptr.
const Weapon* FindWeapon(std::span<const Weapon> weapons, int32_t id);

// ".45mm", "5.56mm", "7.62mm", "9mm", "12mm" for 0 to 4; nothing for any other value.
std::optional<std::string_view> BulletText(BulletType type);

// True when slot `slot` of `weapon` exists and lists kind `kind`.
bool SlotAccepts(const Weapon& weapon, int slot, int kind);

// 101-105 sight, 106-107 suppressor, 108-110 compensator, 111 grip, else none.
EquipGroup EquipGroupOf(int kind);
