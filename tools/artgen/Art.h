#pragma once
// The game's pictures: each recipe names a sprite, its size, its pivot and pixels per unit, and draws it.

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct SpriteRecipe {
    std::string name;
    int width = 128, height = 128;
    float pivotX = 0.5f, pivotY = 0.5f; // normalised, origin bottom-left
    float pixelsPerUnit = 100;
    std::function<void(Canvas&)> draw;
};

using Recipes = std::vector<SpriteRecipe>;

// The outline every sprite shares, and its width at 100 pixels per unit.
inline Rgba ink() {
    return hex("#3a2f2b");
}
constexpr float kLine = 3.0f;

// The barn's building on a 256 × 256 canvas: walls, roof and hay loft, then `doorway` over the 88 × 88
// doorway centred at (128, 204), then the floor line in front. The closed barn and the one that opens
// differ only in their doorway.
void barnBuilding(Canvas& c, const std::function<void(Canvas&)>& doorway);

void addSheep(Recipes& out);
void addCharacters(Recipes& out); // shepherd, wolf
void addFarm(Recipes& out);       // fences, pen, gate, barn, shearing house, trees, fruit
void addMachines(Recipes& out);   // windmill, boat, train
void addVehicles(Recipes& out);   // ferry, cart, station, tunnel, rails, planks
void addGround(Recipes& out);     // tiles
void addInterface(Recipes& out);  // counter icons, buttons, marker, shadow, indicators
void addParticles(Recipes& out);
void addWorkshop(Recipes& out); // scarecrow, paint puddles, belt, shearing tufts
void addToys(Recipes& out);     // haystack, signpost
void addHouses(Recipes& out);   // the barn seen inside
void addBarn(Recipes& out);     // the barn that opens: the building and a door leaf
void addWading(Recipes& out);   // the water line over a wading character's feet

} // namespace artgen
