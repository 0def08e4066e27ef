// Draws the game's sprites and synthesises its sounds into a folder (the build's generated/):
//   woolvale_artgen OUTPUT_DIR
// writes OUTPUT_DIR/sprites/NAME.png with OUTPUT_DIR/sprites/sprites.json (size, pivot and pixels per
// unit of each), and OUTPUT_DIR/sounds/NAME.wav. Everything is deterministic: the same build draws the
// same bytes.

#include "Art.h"
#include "Png.h"
#include "Sounds.h"
#include "Wav.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

// Gathers every sprite recipe into one list, checks that names are unique, then renders the
// pictures, the manifest and the sounds in that order. The name checks come before any rendering,
// so a clash stops the run with no picture or sound written. Wrong usage returns 2, a reported
// failure returns 1 and a full run returns 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    fs::path root = argv[1];
    std::error_code ec;
    // Folders that already exist are not an error here, so the tool can run again into the same
    // place.
    fs::create_directories(root / "sprites", ec);
    fs::create_directories(root / "sounds", ec);
    if (ec) {
        std::fprintf(stderr, "cannot make %s: %s\n", root.string().c_str(), ec.message().c_str());
        return 1;
    }

    artgen::Recipes recipes;
    artgen::addSheep(recipes);
    artgen::addCharacters(recipes);
    artgen::addFarm(recipes);
    artgen::addMachines(recipes);
    artgen::addVehicles(recipes);
    artgen::addGround(recipes);
    artgen::addInterface(recipes);
    artgen::addParticles(recipes);
    artgen::addWorkshop(recipes);
    artgen::addToys(recipes);
    artgen::addHouses(recipes);
    artgen::addBarn(recipes);
    artgen::addWading(recipes);

    // Art comes from many files: two recipes of one name would silently overwrite each other.
    std::set<std::string> names;
    for (const auto& r : recipes)
        if (!names.insert(r.name).second) {
            std::fprintf(stderr, "artgen: two sprites are named %s\n", r.name.c_str());
            return 1;
        }
    // Sprites and sounds go to separate folders, so one name may serve both: sprites/x.png and
    // sounds/x.wav do not collide.
    names.clear();
    for (const auto& s : artgen::allSounds())
        if (!names.insert(s.name).second) {
            std::fprintf(stderr, "artgen: two sounds are named %s\n", s.name.c_str());
            return 1;
        }

    // The ordered kind keeps insertion order, so entries follow the recipe list instead of being
    // sorted by name.
    nlohmann::ordered_json manifest = nlohmann::ordered_json::object();
    for (const auto& r : recipes) {
        artgen::Canvas canvas(r.width, r.height);
        r.draw(canvas);
        // Has to come after the drawing and before the write, or its changes would miss the file.
        canvas.bleedEdges();
        std::string err = artgen::writePng(root / "sprites" / (r.name + ".png"), canvas);
        // An empty string means success. The first failure ends the run before the manifest is
        // written, though earlier pictures stay on disk.
        if (!err.empty()) {
            std::fprintf(stderr, "%s: %s\n", r.name.c_str(), err.c_str());
            return 1;
        }
        // The outer list holds pairs that start with a string, so it becomes an object; the
        // pivot's two numbers become an array, x first.
        manifest[r.name] = {{"width", r.width},
                            {"height", r.height},
                            {"pivot", {r.pivotX, r.pivotY}},
                            {"pixelsPerUnit", r.pixelsPerUnit}};
    }
    // The temporary stream closes at the end of this statement, which flushes the manifest before
    // the sounds begin.
    std::ofstream(root / "sprites" / "sprites.json") << manifest.dump(1) << "\n";

    for (const auto& s : artgen::allSounds()) {
        std::string err =
            artgen::writeWav(root / "sounds" / (s.name + ".wav"), s.samples, artgen::kSampleRate);
        if (!err.empty()) {
            std::fprintf(stderr, "%s: %s\n", s.name.c_str(), err.c_str());
            return 1;
        }
    }
    std::printf("artgen: %zu sprites and %zu sounds in %s\n", recipes.size(), artgen::allSounds().size(),
                root.string().c_str());
    return 0;
}
