/*
 * Holds the project's settings and fills them from JSON, checking each known value and answering
 * with an error text that names the bad entry. loadFile() reads the file and passes it to
 * loadJson(), which builds a fresh Settings and replaces this one only after everything has
 * passed. A failed load therefore leaves the old settings untouched, and a successful one keeps
 * nothing from an earlier load. Layer names are read before the physics section, which refers to
 * layers by name.
 */
#include "engine/core/Settings.h"

#include "engine/core/Assets.h"
#include "engine/core/Jobs.h"

#include <fstream>

namespace eng {

namespace {
// layerName() and section() return references, so their "nothing there" answers need objects that
// outlive the call.
const std::string kEmpty;
const Json kNull;
} // namespace

Settings::Settings() {
    // All bits set: every layer collides with every other and with itself until a pair is switched
    // off.
    collide_.fill(0xFFFFFFFFu);
    layers_[0] = "Default";
    layers_[2] = "IgnoreRays";
    layers_[5] = "UI";
    tags_ = {"Untagged", "MainCamera", "Player", "Sheep", "Respawn", "Finish", "EditorOnly"};
}

int Settings::layer(const std::string& name) const {
    // Unnamed layers hold an empty string, so without this test an empty name would match the
    // first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayers; ++i)
        if (layers_[size_t(i)] == name) return i;
    return -1;
}

const std::string& Settings::layerName(int layer) const {
    return layer >= 0 && layer < kLayers ? layers_[size_t(layer)] : kEmpty;
}

void Settings::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayers) layers_[size_t(layer)] = std::move(name);
}

// Writes both rows so that the matrix stays symmetric and layersCollide() gives the same answer in
// either order: for 3 and 5, bit 5 changes in row 3 and bit 3 in row 5. Both numbers must be in
// 0..31, as they serve as index and as shift.
void Settings::setLayersCollide(int a, int b, bool on) {
    uint32_t ba = 1u << b, bb = 1u << a;
    if (on) {
        collide_[size_t(a)] |= ba;
        collide_[size_t(b)] |= bb;
    } else {
        collide_[size_t(a)] &= ~ba;
        collide_[size_t(b)] &= ~bb;
    }
}

uint32_t Settings::defaultRayMask() const {
    // With layer 2 ignored the mask is 0xFFFFFFFB; a negative layer means none is ignored.
    return rayIgnoreLayer >= 0 ? ~(1u << rayIgnoreLayer) : 0xFFFFFFFFu;
}

bool Settings::hasTag(const std::string& tag) const {
    for (auto& t : tags_)
        if (t == tag) return true;
    return false;
}

void Settings::addTag(const std::string& tag) {
    if (!hasTag(tag)) tags_.push_back(tag);
}

const Json& Settings::section(const std::string& name) const {
    auto it = raw_.find(name);
    return it == raw_.end() ? kNull : *it;
}

std::string Settings::loadFile(const std::string& path) {
    // Opened only to give a missing file its own message; readJsonFile() does the reading.
    std::ifstream in(path);
    if (!in) return path + ": cannot open the project settings";
    in.close();
    Json j;
    if (std::string err = readJsonFile(path, j); !err.empty()) return err;
    return loadJson(j, path);
}

std::string Settings::loadJson(const Json& j, const std::string& src) {
    if (!j.is_object()) return src + ": expected an object";
    Settings s;
    if (j.contains("layers")) {
        const Json& l = j["layers"];
        if (!l.is_object()) return src + ": \"layers\": expected an object {\"index\": \"name\"}";
        // A "layers" section replaces the built-in names altogether, so an index it leaves out has
        // no name afterwards.
        s.layers_.fill("");
        for (auto it = l.begin(); it != l.end(); ++it) {
            char* end = nullptr;
            long idx = std::strtol(it.key().c_str(), &end, 10);
            // The whole key must be a number: "5" passes, "5a" stops at the letter and is refused,
            // and "32" is out of range.
            if (*end || idx < 0 || idx >= kLayers || !it.value().is_string())
                return src + ": \"layers\": expected layer indexes 0..31 with names, got \"" + it.key() +
                       "\"";
            s.layers_[size_t(idx)] = it.value().get<std::string>();
        }
    }
    if (j.contains("tags")) {
        const Json& t = j["tags"];
        if (!t.is_array()) return src + ": \"tags\": expected an array of names";
        // "Untagged" is kept whatever the file lists, since new objects start with that tag.
        // addTag() drops repeats.
        s.tags_ = {"Untagged"};
        for (auto& e : t) {
            if (!e.is_string()) return src + ": \"tags\": expected names";
            s.addTag(e.get<std::string>());
        }
    }
    if (j.contains("physics")) {
        const Json& p = j["physics"];
        if (!p.is_object()) return src + ": \"physics\": expected an object";
        for (auto it = p.begin(); it != p.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            auto bad = [&](const std::string& what) {
                return src + ": \"physics." + k + "\": expected " + what;
            };
            if (k == "step") {
                if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 1)
                    return bad("seconds in (0, 1]");
                s.physicsStep = v.get<float>();
            } else if (k == "gravity") {
                if (!v.is_array() || v.size() != 3) return bad("[x, y, z]");
                for (int i = 0; i < 3; ++i) {
                    if (!v[size_t(i)].is_number()) return bad("[x, y, z]");
                    s.gravity[i] = v[size_t(i)].get<float>();
                }
            } else if (k == "sleepAfter") {
                if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 60)
                    return bad("seconds in (0, 60]");
                s.sleepAfter = v.get<float>();
            } else if (k == "raysHitTriggers") {
                if (!v.is_boolean()) return bad("true or false");
                s.raysHitTriggers = v.get<bool>();
            } else if (k == "rayTriggerLayers") {
                if (!v.is_array()) return bad("an array of layer names");
                // The list replaces the mask rather than adding to it. Layers 3 and 5 give 8 + 32
                // = 40.
                s.rayTriggerLayers = 0;
                for (auto& name : v) {
                    const int l = name.is_string() ? s.layer(name.get<std::string>()) : -1;
                    if (l < 0) return bad("known layer names, got " + name.dump());
                    s.rayTriggerLayers |= 1u << l;
                }
            } else if (k == "rayIgnoreLayer") {
                if (!v.is_string() || s.layer(v.get<std::string>()) < 0) return bad("a layer name");
                s.rayIgnoreLayer = s.layer(v.get<std::string>());
            } else if (k == "ignoreCollisions") {
                if (!v.is_array()) return bad("an array of [layer, layer] pairs");
                for (auto& pair : v) {
                    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
                        return bad("[layer, layer] pairs");
                    int a = s.layer(pair[0].get<std::string>()), b = s.layer(pair[1].get<std::string>());
                    if (a < 0 || b < 0) return bad("known layer names in the pairs, got " + pair.dump());
                    // Pairs only switch collisions off, as all start on. Naming one layer twice
                    // stops its members from colliding with each other.
                    s.setLayersCollide(a, b, false);
                }
            } else {
                return src + ": \"physics\": unknown setting \"" + k + "\"";
            }
        }
    }
    if (j.contains("engine")) {
        const Json& e = j["engine"];
        if (!e.is_object()) return src + ": \"engine\": expected an object";
        for (auto it = e.begin(); it != e.end(); ++it) {
            const Json& v = it.value();
            if (it.key() != "threads") return src + ": \"engine\": unknown setting \"" + it.key() + "\"";
            // The value must be written as an integer, so 2.0 is refused as well as 0.
            if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > Jobs::kMaxThreads)
                return src + ": \"engine.threads\": expected a whole number from 1 to " +
                       std::to_string(Jobs::kMaxThreads);
            s.threads = v.get<int>();
        }
    }
    // The whole document is kept, so sections not checked here can still be read through
    // section().
    s.raw_ = j;
    *this = std::move(s);
    return {};
}

} // namespace eng
