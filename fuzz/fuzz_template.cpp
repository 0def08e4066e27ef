// Templates: any bytes as a template, checked when a scene first names it, then built twice in a
// scene (once with overrides of its own keys) that plays for half a second. Seeds: the shipped
// templates.

#include "FuzzEngine.h"

#include "engine/core/LevelLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& e = fuzz::engine();
    auto tpl = std::make_shared<eng::Template>();
    tpl->name = "fuzzed";
    tpl->file = "templates/fuzzed.json";
    if (!eng::readJsonText(fuzz::text(data, size), tpl->file, tpl->object).empty()) return 0;
    if (!eng::checkTemplate(e, *tpl).empty()) return 0;
    e.assets().add(typeid(eng::Template), "fuzzed", tpl);
    // The instance replaces the template's components' fields with the template's own values, the
    // path an instance overriding its template takes.
    eng::Json level = {{"objects", eng::Json::array({{{"name", "A"}, {"template", "fuzzed"}}})}};
    eng::Json b = {{"name", "B"}, {"template", "fuzzed"}, {"position", {1, 0, 0}}};
    if (tpl->object.is_object() && tpl->object.contains("components"))
        b["components"] = tpl->object["components"];
    level["objects"].push_back(b);
    if (e.loadSceneNow(fuzz::writeInput("template_level.json", level.dump()).string()).empty())
        fuzz::playBriefly(e);
    return 0;
}
