#pragma once
// The pictures of the weapon repository's cards, drawn from the weapons' own preview
// models with the game's renderer on a headless GL context, as PNG files where the
// UI finds them: Sprites/Weapons/<model>.png for a weapon card,
// Sprites/Attachments/<name>.png for an attachment card.
//
// Which pictures to draw comes from the cards of scenes/weapons.json: a weapon card
// names its model (`weapon_object`), an attachment card only its picture, whose model
// is the attachment of that name (less a trailing number: "Suppressor2" is the
// "Suppressor" model) on the first weapon that carries one.
//
// Each model is seen from its right side, the muzzle to the right, with an
// orthographic camera fitted to its shapes, under the repository scene's lights. It
// is drawn twice, over black and over white: where both agree the model is opaque,
// and the difference gives the coverage, so the pictures have a transparent
// background. Drawn at four times the size and averaged down, for smooth edges. The
// same models give the same bytes every time.
#include <filesystem>
#include <string>
#include <vector>

struct WeaponPicturesResult {
    std::vector<std::filesystem::path> written;
    std::string problems;  // one line each (a missing model, an error of the engine); empty: all drawn
};

// Reads the models from `assets` and writes the pictures under `outDir`.
WeaponPicturesResult MakeWeaponPictures(const std::filesystem::path& assets, const std::filesystem::path& outDir);
