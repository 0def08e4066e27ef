#pragma once
// Project settings (assets/project.json): layer names, tags, the collision matrix, the physics step,
// gravity, whether rays see trigger zones and the number of threads the frame may use. Other facilities read
// their own sections
// ("navigation", "render" …) through section().

#include "engine/core/Codec.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Settings {
public:
    Settings(); // built-in defaults: layer 0 "Default", layer 2 "IgnoreRays", the common tags

    // Replaces the defaults with a project file; returns "" or a clear error.
    std::string loadFile(const std::string& path);
    std::string loadJson(const Json& j, const std::string& source = "project settings");

    // --- layers 0..31 ---
    static constexpr int kLayers = 32;
    int layer(const std::string& name) const; // -1 when unknown
    const std::string& layerName(int layer) const;
    void setLayerName(int layer, std::string name);
    bool layersCollide(int a, int b) const { return (collide_[size_t(a)] >> b) & 1u; }
    void setLayersCollide(int a, int b, bool on);
    // Every layer except the one rays ignore.
    uint32_t defaultRayMask() const;

    // --- tags ---
    bool hasTag(const std::string& tag) const;
    void addTag(const std::string& tag);
    const std::vector<std::string>& tags() const { return tags_; }

    // --- physics ---
    float physicsStep = 0.02f;     // seconds
    Vec3 gravity{0, -9.81f, 0};    // units/s²
    bool raysHitTriggers = true;   // whether rays stop at trigger zones
    uint32_t rayTriggerLayers = 0; // a bit per layer whose trigger zones stop rays all the same (a sheep
                                   // seated in a vehicle is a trigger, and is still tapped)
    int rayIgnoreLayer = 2;        // rays skip this layer unless a mask names it
    float sleepAfter = 2;          // seconds a body must stay (nearly) still before it falls asleep

    // --- engine ---
    // Threads the frame's per-object passes may use, the main thread included ("engine.threads"; 1 to
    // Jobs::kMaxThreads). Results are the same for any number.
    int threads = 1;

    // A raw section of the project file; null when absent.
    const Json& section(const std::string& name) const;

private:
    std::array<std::string, kLayers> layers_;
    std::array<uint32_t, kLayers> collide_;
    std::vector<std::string> tags_;
    Json raw_ = Json::object();
};

} // namespace eng
