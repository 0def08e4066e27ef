/*
 * Turns a scene into one JSON tree: dumpScene() visits the objects and dumpObject() writes each
 * with its behaviours. Field values come from the class registry, so only registered fields
 * appear.
 */
#include "engine/core/Dump.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

namespace eng {

static Json dumpObject(const SceneObject& o, const Settings& settings) {
    Json j = Json::object();
    j["path"] = o.path();
    j["name"] = o.name();
    j["tag"] = o.tag();
    const std::string& layer = settings.layerName(o.layer());
    // A layer without a name is written as its number, so readers must accept both a string and a
    // number here.
    j["layer"] = layer.empty() ? Json(o.layer()) : Json(layer);
    j["activeSelf"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["position"] = Codec<Vec3>::write(o.position());
    j["rotation"] = Codec<Quat>::write(o.rotation());
    j["scale"] = Codec<Vec3>::write(o.localScale());
    Json behaviours = Json::array();
    for (auto& b : o.behaviours()) {
        Json e = Json::object();
        e["type"] = b->typeName();
        e["enabled"] = b->enabled();
        // A behaviour without class info still gets its entry, with an empty fields object.
        Json fields = Json::object();
        if (const ClassInfo* c = b->classInfo())
            for (const FieldInfo* f : c->allFields())
                fields[f->name] = f->write(*b);
        e["fields"] = std::move(fields);
        behaviours.push_back(std::move(e));
    }
    j["behaviours"] = std::move(behaviours);
    return j;
}

Json dumpScene(const Scene& scene, double time) {
    Json objects = Json::array();
    const Settings& settings = scene.engine().settings();
    scene.forEachObject([&](const SceneObject& o) { objects.push_back(dumpObject(o, settings)); });
    Json j = Json::object();
    // The clock is narrowed to float here; near 100000 seconds, neighbouring values are 1/128
    // second apart.
    j["time"] = jsonFloat(float(time));
    j["scene"] = scene.name();
    j["objects"] = std::move(objects);
    return j;
}

} // namespace eng
