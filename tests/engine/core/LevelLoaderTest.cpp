// Level files: every field type, references, templates, and one clear error per bad file.

#include "engine/core/LevelLoader.h"
#include "engine/core/Dump.h"
#include "engine/core/Registry.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace eng;

namespace {

// A component with one field of each kind the loader is tested on: plain values, vectors, a
// colour, a rotation, a curve, an enum, references, lists, records and a template. Fields left out
// of the JSON keep the defaults below.
struct Gadget : Behaviour {
    // The jump from 1 to 7 makes sure a name is turned into its value and not into its position in
    // the list.
    enum class Mode : int32_t { Idle = 0, Busy = 1, Broken = 7 };
    struct Step {
        Ref<SceneObject> obj;
        float timeDelay = 0;
    };
    static void describe(ClassBuilder<Gadget>& c);

    bool flag = false;
    int count = 0;
    float speed = 1;
    std::string label;
    Vec2 size{0};
    Vec3 offset{0};
    Color tint;
    Quat turn{1, 0, 0, 0};
    Curve curve;
    Mode mode = Mode::Idle;
    Ref<SceneObject> target;
    Ref<Gadget> partner;
    std::vector<Ref<SceneObject>> list;
    std::vector<Step> steps;
    std::shared_ptr<Template> spawn;
    // The default has to pass the check in describe(), because the tests also load Gadgets that
    // state no fields.
    int capacity = 10;
    int readOnly = 42;
};
} // namespace

// The unnamed namespace is closed for this macro and opened again after it. It also comes before
// describe(), which registers a vector of this record.
ENG_RECORD_TYPE(Gadget::Step)

namespace {
// These pairs repeat the enum by hand and must be kept in step with it. Levels and the dump use
// the names, and the error for a bad name lists them in this order.
ENG_ENUM(Gadget::Mode, "Gadget.Mode", {{"Idle", 0}, {"Busy", 1}, {"Broken", 7}})
ENG_RECORD(Gadget::Step, "Gadget.Step",
           r.field("obj", &Gadget::Step::obj).field("timeDelay", &Gadget::Step::timeDelay))

void Gadget::describe(ClassBuilder<Gadget>& c) {
    // The string is the key in level files and in the dump, and it is quoted in error messages. A
    // member can be renamed freely, but a changed key breaks the files that use it.
    c.field("flag", &Gadget::flag);
    c.field("count", &Gadget::count);
    c.field("speed", &Gadget::speed);
    c.field("label", &Gadget::label);
    c.field("size", &Gadget::size);
    c.field("offset", &Gadget::offset);
    c.field("tint", &Gadget::tint);
    c.field("turn", &Gadget::turn);
    c.field("curve", &Gadget::curve);
    c.field("mode", &Gadget::mode);
    c.field("target", &Gadget::target);
    c.field("partner", &Gadget::partner);
    c.field("list", &Gadget::list);
    c.field("steps", &Gadget::steps);
    c.field("spawn", &Gadget::spawn);
    c.field("capacity", &Gadget::capacity, "places; 1..10");
    // A value registered as state appears in the dump, but a level that tries to set it is
    // refused.
    c.state("readOnly", &Gadget::readOnly);
    // Returns an empty string when the values are acceptable, otherwise the reason, which the
    // loader puts after "component Gadget:". A capacity of 11 fails the whole load.
    c.validate([](const Gadget& g) -> std::string {
        return g.capacity < 1 || g.capacity > 10
                   ? "capacity must be 1 to 10, got " + std::to_string(g.capacity)
                   : "";
    });
}
ENG_REGISTER(Gadget)

struct LoaderTest : test::EngineTest {
    // The path is only a label for messages and for the scene's name; no file is read. The result
    // is moved into "loaded" even after an error, so a failed load drops the earlier scene and a
    // null there speaks for this call.
    std::string load(const Json& j) {
        std::unique_ptr<Scene> s;
        std::string err = loadSceneJson(engine, j, "levels/t.json", s);
        loaded = std::move(s);
        return err;
    }
    // Pointers obtained through find() last only until the next load(). As a member of the derived
    // fixture, the scene is destroyed before the members of the base.
    std::unique_ptr<Scene> loaded;
};

// Puts the given fields into the Gadget on Root/Box by a JSON Patch. "replace" needs its target to
// exist, which is why the literal holds an empty "fields", and the path counts positions, so
// moving objects in the literal means changing it too. "Other" carries a second Gadget with
// defaults for references to point at.
Json gadgetLevel(const Json& fields) {
    return Json::parse(R"({"objects": [{"name": "Root", "children": [{"name": "Box", "components": [
        {"type": "Gadget", "fields": {}}]}]}, {"name": "Other", "components": [{"type": "Gadget"}]}]})")
        .patch(Json::array(
            {{{"op", "replace"}, {"path", "/objects/0/children/0/components/0/fields"}, {"value", fields}}}));
}

} // namespace

TEST_F(LoaderTest, EveryFieldTypeLoadsFromItsJsonForm) {
    Json fields = Json::parse(R"({
        "flag": true, "count": 3, "speed": 2.5, "label": "hi", "size": [1, 2], "offset": [1, 2, 3],
        "tint": "#FF000080", "turn": [0, 90, 0], "curve": [[0, 0], [2, 4]], "mode": "Broken",
        "target": "Other", "partner": "Other", "list": ["Root", null, "Root/Box"],
        "steps": [{"obj": "Other", "timeDelay": 1.5}], "capacity": 10})");
    ASSERT_EQ(load(gadgetLevel(fields)), "");
    auto* g = loaded->find("Root/Box")->getComponent<Gadget>();
    EXPECT_TRUE(g->flag);
    EXPECT_EQ(g->count, 3);
    EXPECT_FLOAT_EQ(g->speed, 2.5f);
    EXPECT_EQ(g->label, "hi");
    EXPECT_EQ(g->size, Vec2(1, 2));
    EXPECT_EQ(g->offset, Vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(g->tint.r, 1);
    // The last two digits of the colour are the alpha: 80 in hexadecimal is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(g->tint.a, 128 / 255.0f, 1e-6);
    // The JSON gives three Euler angles in degrees, the field holds a quaternion. A quaternion and
    // its negative are the same turn, so the two are compared as rotations and not part by part.
    EXPECT_TRUE(sameRotation(g->turn, quatFromEuler({0, 90, 0})));
    EXPECT_FLOAT_EQ(g->curve.length(), 2);
    EXPECT_FLOAT_EQ(g->curve.evaluate(2), 4);
    EXPECT_EQ(g->mode, Gadget::Mode::Broken);
    EXPECT_EQ(g->target.get(), loaded->find("Other"));
    // The JSON names an object, and the loader picks the component of the field's type on it.
    // "Other" stands after Root/Box in the file, so a reference can be filled in only once the
    // later objects exist.
    EXPECT_EQ(g->partner.get(), loaded->find("Other")->getComponent<Gadget>());
    ASSERT_EQ(g->list.size(), 3u);
    // A null in the list keeps its place as an empty reference, so the later entries do not move
    // up.
    EXPECT_FALSE(g->list[1]);
    EXPECT_EQ(g->list[2].get(), loaded->find("Root/Box"));
    ASSERT_EQ(g->steps.size(), 1u);
    EXPECT_EQ(g->steps[0].obj.get(), loaded->find("Other"));
    EXPECT_FLOAT_EQ(g->steps[0].timeDelay, 1.5f);
}

TEST_F(LoaderTest, ABadFileGivesOneClearErrorAndLoadsNothing) {
    struct Case {
        const char* what;
        Json level;
        const char* error; // the error must contain this
    };
    // Wraps the fields in a level that is otherwise valid, so the field is the only thing that can
    // be wrong.
    auto withFields = [](const char* f) { return gadgetLevel(Json::parse(f)); };
    // Each level has one mistake, and the expected text also fixes how the place is named: an
    // object without a name by its position, "#0", a nested object by its path, "Root/Box", and a
    // value inside a list or record as "list[1]" or "steps[0].delay".
    const Case cases[] = {
        {"not an object", Json::array(), "levels/t.json: expected an object"},
        {"no objects", Json::object(), "expected \"objects\""},
        {"unknown top key", Json::parse(R"({"objects": [], "lights": 1})"),
         "unknown top-level key \"lights\""},
        {"object without name", Json::parse(R"({"objects": [{"tag": "Player"}]})"),
         "object \"#0\": expected \"name\""},
        {"unknown object key", Json::parse(R"({"objects": [{"name": "A", "colour": 1}]})"),
         "object \"A\": unknown key \"colour\""},
        {"unknown tag", Json::parse(R"({"objects": [{"name": "A", "tag": "Dragon"}]})"),
         "unknown tag \"Dragon\""},
        {"unknown layer", Json::parse(R"({"objects": [{"name": "A", "layer": "Lava"}]})"),
         "\"layer\": expected a layer name"},
        {"bad position", Json::parse(R"({"objects": [{"name": "A", "position": [1, 2]}]})"),
         "object \"A\": \"position\": expected [x, y, z]"},
        {"unknown type", Json::parse(R"({"objects": [{"name": "A", "components": [{"type": "Dragon"}]}]})"),
         "unknown component type \"Dragon\""},
        {"unknown field", withFields(R"({"sped": 1})"),
         "object \"Root/Box\": component Gadget: unknown field \"sped\""},
        {"state is not level data", withFields(R"({"readOnly": 1})"), "field \"readOnly\" is run-time state"},
        {"wrong type", withFields(R"({"speed": "fast"})"),
         "field \"speed\": expected a number, got \"fast\""},
        {"fraction for integer", withFields(R"({"count": 1.5})"), "field \"count\": expected a whole number"},
        {"bad enum", withFields(R"({"mode": "Sleepy"})"), "field \"mode\": expected one of Idle Busy Broken"},
        {"missing reference", withFields(R"({"target": "Nowhere"})"),
         "field \"target\": expected a path to an object of this file, got \"Nowhere\""},
        {"reference lacks component", withFields(R"({"partner": "Root"})"),
         "field \"partner\": expected an object with a component"},
        {"bad record field", withFields(R"({"steps": [{"obj": null, "delay": 1}]})"),
         "field \"steps[0].delay\": unknown field of Gadget.Step"},
        {"bad array element", withFields(R"({"list": ["Root", 3]})"), "field \"list[1]\": expected a path"},
        {"bad curve", withFields(R"({"curve": [[1, 0], [0, 1]]})"), "expected curve keys in increasing time"},
        {"unknown template asset", withFields(R"({"spawn": "dragon"})"), "unknown template \"dragon\""},
        {"stated limit", withFields(R"({"capacity": 11})"),
         "component Gadget: capacity must be 1 to 10, got 11"},
    };
    for (const Case& c : cases) {
        std::string err = load(c.level);
        EXPECT_NE(err.find(c.error), std::string::npos) << c.what << ": got \"" << err << "\"";
        // The file's name must open the message, not merely occur in it.
        EXPECT_EQ(err.find("levels/t.json"), 0u) << c.what << ": the error names the file";
        EXPECT_EQ(loaded, nullptr) << c.what;
    }
}

TEST_F(LoaderTest, ASyntaxErrorNamesTheLineAndColumn) {
    auto dir = test::tempDir("syntax");
    // The comma before the closing brace is the mistake. It sits in the third line of the text, so
    // the message must contain "broken.json:3:"; the column after it is left open.
    std::ofstream(dir / "broken.json") << "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n";
    std::unique_ptr<Scene> s;
    std::string err = loadSceneFile(engine, dir / "broken.json", s);
    EXPECT_NE(err.find("broken.json:3:"), std::string::npos) << err;
    EXPECT_EQ(s, nullptr);
}

TEST_F(LoaderTest, TemplatesInstantiateWithOverridesAndTheirOwnRelativePaths) {
    auto dir = test::tempDir("templates");
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "lamp.json") << R"({"name": "Lamp", "tag": "Finish",
        "components": [{"type": "Gadget", "fields": {"label": "bulb", "target": "Glow", "count": 1}}],
        "children": [{"name": "Glow"}]})";
    // The name "lamp" leads to templates/lamp.json below an asset folder, so the folder must be in
    // the list before a level that uses it is loaded.
    engine.assets().folders.insert(engine.assets().folders.begin(), dir);
    // Two kinds of path meet in one component: "Lamp2" is written in the level and counts from the
    // level's top, while "Glow" comes from the template and counts from the instance's root. Lamp2
    // changes nothing, to compare with.
    Json level = Json::parse(R"({"objects": [
        {"name": "Target"},
        {"template": "lamp", "name": "Lamp1", "position": [1, 0, 0],
         "components": [{"type": "Gadget", "fields": {"count": 5, "partner": "Lamp2"}}]},
        {"template": "lamp", "name": "Lamp2"}]})");
    ASSERT_EQ(load(level), "");
    SceneObject* l1 = loaded->find("Lamp1");
    ASSERT_NE(l1, nullptr);
    EXPECT_EQ(l1->tag(), "Finish");
    auto gadgets = l1->getComponents<Gadget>();
    ASSERT_EQ(gadgets.size(), 1u) << "an override changes the template's component, it does not add one";
    EXPECT_EQ(gadgets[0]->label, "bulb");
    EXPECT_EQ(gadgets[0]->count, 5);
    EXPECT_EQ(gadgets[0]->target.get(), loaded->find("Lamp1/Glow"))
        << "template paths are relative to its root";
    EXPECT_EQ(gadgets[0]->partner.get(), loaded->find("Lamp2")->getComponent<Gadget>());
    // The override on Lamp1 must not reach the template both were made from, so Lamp2 still has
    // the template's 1.
    EXPECT_EQ(loaded->find("Lamp2")->getComponent<Gadget>()->count, 1);

    // At run time too, inside a running scene.
    engine.newScene("live");
    auto tpl = engine.assets().get<Template>("lamp");
    ASSERT_TRUE(tpl);
    SceneObject* live = engine.scene()->instantiate(*tpl, nullptr, {0, 0, 3}, Quat(1, 0, 0, 0));
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->activeInHierarchy());
    // The template's path is looked up from the new object, as it was from Lamp1 in the level.
    EXPECT_EQ(live->getComponent<Gadget>()->target.get(), live->find("Glow"));
    EXPECT_EQ(live->position(), Vec3(0, 0, 3));
}

TEST_F(LoaderTest, ATemplateBasedOnAnotherChangesItsComponentsAndNamedChildren) {
    auto dir = test::tempDir("derived");
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "lamp.json") << R"({"name": "Lamp", "tag": "Finish",
        "components": [{"type": "Gadget", "fields": {"label": "bulb", "target": "Glow/Ray", "count": 1}}],
        "children": [{"name": "Glow", "children": [{"name": "Ray", "components": [
                        {"type": "Gadget", "fields": {"label": "white"}}]}]}]})";
    // Children are matched by name at each depth, so the Ray below Glow is changed in place, from
    // "white" to "red". The component on the root states only a count and keeps the base's label
    // and target.
    std::ofstream(dir / "templates" / "red_lamp.json") << R"({"name": "RedLamp", "template": "lamp",
        "components": [{"type": "Gadget", "fields": {"count": 2}}],
        "children": [{"name": "Glow", "children": [{"name": "Ray", "components": [
                        {"type": "Gadget", "fields": {"label": "red"}}]}]},
                     {"name": "Spark"}]})";
    // Each of these two is based on the other, so loading either must end in an error and not run
    // on without end.
    std::ofstream(dir / "templates" / "loop_a.json") << R"({"name": "A", "template": "loop_b"})";
    std::ofstream(dir / "templates" / "loop_b.json") << R"({"name": "B", "template": "loop_a"})";
    engine.assets().folders.insert(engine.assets().folders.begin(), dir);
    // The level adds a third layer: lamp gives Glow, red_lamp changes its Ray, and the level moves
    // Glow itself.
    ASSERT_EQ(load(Json::parse(R"({"objects": [{"template": "red_lamp", "name": "R1",
        "children": [{"name": "Glow", "position": [0, 2, 0]}]}]})")),
              "");
    SceneObject* r = loaded->find("R1");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->tag(), "Finish") << "from the base";
    auto gadgets = r->getComponents<Gadget>();
    ASSERT_EQ(gadgets.size(), 1u);
    EXPECT_EQ(gadgets[0]->label, "bulb");
    EXPECT_EQ(gadgets[0]->count, 2);
    // The target was written in the base template, yet it must lead to the Ray of this instance.
    EXPECT_EQ(gadgets[0]->target.get(), loaded->find("R1/Glow/Ray"));
    ASSERT_EQ(r->childCount(), 2u) << "a named child changes the base's child; a new name adds one";
    EXPECT_EQ(r->child(1)->name(), "Spark");
    SceneObject* ray = loaded->find("R1/Glow/Ray");
    ASSERT_EQ(ray->getComponents<Gadget>().size(), 1u);
    EXPECT_EQ(ray->getComponent<Gadget>()->label, "red");
    EXPECT_EQ(loaded->find("R1/Glow")->localPosition(), Vec3(0, 2, 0)) << "the level's own change on top";

    // Built at run time under its own name.
    engine.newScene("live");
    auto tpl = engine.assets().get<Template>("red_lamp");
    ASSERT_TRUE(tpl);
    SceneObject* live = engine.scene()->instantiate(*tpl, nullptr, {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(live, nullptr);
    // The derived template's name replaces "Lamp" from the base. R1 was named otherwise because
    // its level gave a name.
    EXPECT_EQ(live->name(), "RedLamp");
    EXPECT_EQ(live->find("Glow/Ray")->getComponent<Gadget>()->label, "red");

    std::string err;
    EXPECT_FALSE(engine.assets().get<Template>("loop_a", &err));
    EXPECT_NE(err.find("nest too deep"), std::string::npos) << err;
}

TEST_F(LoaderTest, ALazyChildIsBuiltWhenItsObjectAsksAndTheReferencesIntoItFillIn) {
    auto dir = test::tempDir("lazy");
    std::filesystem::create_directories(dir / "templates");
    // The target, the partner and a reference inside a record all lead into the lazy child, so
    // each kind has to be filled in later. Base follows Glow, which shows whether Glow takes its
    // place in front when it is built.
    std::ofstream(dir / "templates" / "lamp.json") << R"({"name": "Lamp",
        "components": [{"type": "Gadget", "fields": {"label": "bulb", "target": "Glow/Ray",
                        "partner": "Glow/Ray", "steps": [{"obj": "Glow", "timeDelay": 2}]}}],
        "children": [{"name": "Glow", "lazy": true, "position": [0, 1, 0], "children": [
                        {"name": "Ray", "components": [{"type": "Gadget", "fields": {"label": "ray"}}]}]},
                     {"name": "Base"}]})";
    std::ofstream(dir / "templates" / "bad_lazy.json") << R"({"name": "Bad", "children": [
        {"name": "Glow", "lazy": true, "components": [{"type": "Gadget", "fields": {"count": "x"}}]}]})";
    engine.assets().folders.insert(engine.assets().folders.begin(), dir);
    // L1 leaves the lazy child alone, while L2 moves it. The two show the late and the immediate
    // building side by side.
    ASSERT_EQ(load(Json::parse(R"({"objects": [{"template": "lamp", "name": "L1"},
        {"template": "lamp", "name": "L2", "children": [{"name": "Glow", "position": [0, 3, 0]}]}]})")),
              "");

    SceneObject* l1 = loaded->find("L1");
    auto* g = l1->getComponent<Gadget>();
    // Only Base exists so far; Glow is not counted until it is built.
    ASSERT_EQ(l1->childCount(), 1u);
    EXPECT_TRUE(l1->hasLazyPart("Glow"));
    EXPECT_EQ(g->label, "bulb");
    EXPECT_FALSE(g->target.wasSet()) << "a reference into an unbuilt part is empty";
    EXPECT_FALSE(g->partner.wasSet());
    ASSERT_EQ(g->steps.size(), 1u);
    EXPECT_EQ(g->steps[0].timeDelay, 2) << "the rest of the field is read";

    // The pointer g was taken before this call and is read again after it: building the part fills
    // the references of the existing component and does not make a new one.
    ASSERT_TRUE(l1->makeLazyParts());
    EXPECT_FALSE(l1->hasLazyParts());
    ASSERT_EQ(l1->childCount(), 2u);
    EXPECT_EQ(l1->child(0)->name(), "Glow") << "in its place among the children";
    EXPECT_EQ(l1->child(0)->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(g->target.get(), loaded->find("L1/Glow/Ray"));
    EXPECT_EQ(g->partner.get(), loaded->find("L1/Glow/Ray")->getComponent<Gadget>());
    EXPECT_EQ(g->partner->label, "ray");
    // Only the reference inside the record was open; the delay of 2 read earlier must survive when
    // it is filled in.
    EXPECT_EQ(g->steps[0].obj.get(), loaded->find("L1/Glow"));
    EXPECT_EQ(g->steps[0].timeDelay, 2);

    SceneObject* l2 = loaded->find("L2");
    EXPECT_FALSE(l2->hasLazyParts()) << "a level that changes the part has it built at once";
    EXPECT_EQ(l2->child(0)->localPosition(), Vec3(0, 3, 0));
    EXPECT_EQ(l2->getComponent<Gadget>()->target.get(), loaded->find("L2/Glow/Ray"));

    // At run time the part is made running, as a template instance is.
    engine.newScene("live");
    SceneObject* live = engine.scene()->instantiate(*engine.assets().get<Template>("lamp"), nullptr,
                                                    {0, 0, 3}, Quat(1, 0, 0, 0));
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->find("Glow"), nullptr);
    ASSERT_TRUE(live->makeLazyParts());
    SceneObject* ray = live->find("Glow/Ray");
    ASSERT_NE(ray, nullptr);
    EXPECT_TRUE(ray->getComponent<Gadget>()->isActiveAndEnabled());
    // Glow keeps its offset from the template under the instance's position: (0, 0, 3) + (0, 1, 0)
    // = (0, 1, 3).
    EXPECT_EQ(ray->position(), Vec3(0, 1, 3));

    // A copy the assets do not hold has nothing to keep the JSON alive: built whole.
    const Template copy = *engine.assets().get<Template>("lamp");
    SceneObject* whole = engine.scene()->instantiate(copy, nullptr, {0, 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_FALSE(whole->hasLazyParts());
    EXPECT_EQ(whole->getComponent<Gadget>()->target.get(), whole->find("Glow/Ray"));

    // An error inside a lazy part shows when the template is first loaded, not when it is made.
    std::string err;
    EXPECT_FALSE(engine.assets().get<Template>("bad_lazy", &err));
    EXPECT_NE(err.find("field \"count\""), std::string::npos) << err;
}

TEST_F(LoaderTest, ABrokenTemplateIsReportedWhenALevelNamesIt) {
    auto dir = test::tempDir("badtemplate");
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates" / "bad.json")
        << R"({"name": "Bad", "components": [{"type": "Gadget", "fields": {"count": "x"}}]})";
    engine.assets().folders.insert(engine.assets().folders.begin(), dir);
    // The message must lead to the template's own file and use its own object name "Bad", not the
    // "B" the level gives the instance.
    std::string err = load(Json::parse(R"({"objects": [{"template": "bad", "name": "B"}]})"));
    EXPECT_NE(err.find("bad.json: object \"Bad\": component Gadget: field \"count\""), std::string::npos)
        << err;
}

TEST_F(LoaderTest, TheDumpShowsEveryRegisteredFieldUnderItsName) {
    ASSERT_EQ(
        load(gadgetLevel(Json::parse(R"({"mode": "Busy", "target": "Other", "curve": [[0, 1], [1, 2]]})"))),
        "");
    Json d = dumpScene(*loaded, 1.5);
    // The scene's name is the file name without folder and extension, taken from the
    // "levels/t.json" that load() passes.
    EXPECT_EQ(d["scene"], "t");
    // The dump lists objects in one flat array, each child after its parent, so Root is entry 0
    // and Root/Box entry 1 although the level nests them.
    const Json& box = d["objects"][1];
    EXPECT_EQ(box["path"], "Root/Box");
    const Json& f = box["behaviours"][0]["fields"];
    EXPECT_EQ(box["behaviours"][0]["type"], "Gadget");
    EXPECT_EQ(f["mode"], "Busy");
    // A reference is written as the path of its object, the form a level uses, and one that was
    // not set as null.
    EXPECT_EQ(f["target"], "Other");
    EXPECT_EQ(f["partner"], nullptr);
    EXPECT_EQ(f["readOnly"], 42);
    EXPECT_EQ(f["spawn"], nullptr);
}
