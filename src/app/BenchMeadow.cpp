/*
 * Turns a BenchLevel layout into scene objects with colliders, navigation surfaces and game
 * components. build() must come first: it creates the scene that primeAssets() and addFlock()
 * reach through scene_. Its own steps are ordered too, with the ground and walls before the
 * navigation mesh and the mesh before the shepherd. The helpers ahead of it take a ground
 * rectangle and make a picture, a navigation area or a trigger zone from it. Layout points are
 * Vec2, so their y becomes world z here. Errors come back as text, and an empty string means
 * success.
 */
#include "app/BenchMeadow.h"

#include "app/BenchCircuit.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/camera/CameraManager.h"
#include "game/input/TouchEventManager.h"
#include "game/leader/MoveCharacterOnClick.h"
#include "game/leader/Whistle.h"
#include "game/sheep/SheepGoToTarget.h"
#include "game/sheep/SheepStopFollow.h"
#include "game/sheep/river.h"

#include <cmath>

namespace app {

namespace {

using eng::Vec2;
using eng::Vec3;

constexpr int kWater = 5, kMud = 6;  // navigation areas
constexpr float kPlaneMeshSide = 10; // the built-in "Plane" mesh is 10 x 10 units
constexpr float kTileUnits = 2;      // ground pictures repeat every 2 units

// The camera pitch and height of the game's levels; the aim sits on the ground at the view's centre.
constexpr float kCameraPitch = 50;
constexpr float kCameraHeight = 15.32f;

// The whistle's places after the template's first eight: rows behind the shepherd in threes.
Vec3 whistlePlace(int i) {
    // Column 0 is the middle place, and the two side places stand 0.35 further back. Index 8 is
    // row 2, column 2, at (0.75, 0, -3.05); index 9 opens row 3 at (0, 0, -3.55).
    const int row = i / 3, column = i % 3;
    static const float x[3] = {0, -0.75f, 0.75f};
    const float z = column == 0 ? -1.0f - 0.85f * float(row) : -1.35f - 0.85f * float(row);
    return {x[column], 0, z};
}

eng::SceneObject* groundPicture(eng::Engine& e, eng::Scene& s, eng::SceneObject* parent, const char* name,
                                const BenchLevel::Rect& r, float height, const char* texture, int order) {
    eng::SceneObject* o = s.createObject(name, parent);
    o->setPosition({r.center.x, height, r.center.y});
    // The scale turns the mesh's own side into the rectangle's size, and the tiling below keeps
    // the picture's grain the same on patches of different size. A 6 x 9 patch gets scale 0.6 x
    // 0.9 and 3 x 4.5 repeats.
    o->setLocalScale({r.size.x / kPlaneMeshSide, 1, r.size.y / kPlaneMeshSide});
    auto* m = o->addComponent<eng::MeshRenderer>();
    m->mesh = eng::builtinMesh("Plane");
    eng::Material material;
    material.texture = e.assets().get<eng::Texture>(texture);
    material.tiling = {r.size.x / kTileUnits, r.size.y / kTileUnits};
    m->materials = {material};
    m->sortingOrder = order;
    return o;
}

eng::SceneObject* area(eng::Engine& e, eng::Scene& s, eng::SceneObject* floor, const char* name,
                       const BenchLevel::Rect& r, int areaNumber, const char* texture) {
    eng::SceneObject* o = s.createObject(name, floor);
    o->setPosition({r.center.x, 0, r.center.y});
    auto* n = o->addComponent<eng::NavSurface>();
    n->size = {r.size.x, 0, r.size.y};
    n->area = areaNumber;
    // The picture is a child with the same centre as the area. Its height of 0.1 and order of -90
    // set it apart from the grass, which has height 0 and order -100.
    groundPicture(e, s, o, "Ground", r, 0.1f, texture, -90);
    return o;
}

eng::SceneObject* zone(eng::Scene& s, eng::SceneObject* parent, const std::string& name,
                       const BenchLevel::Rect& r, int layer) {
    eng::SceneObject* o = s.createObject(name, parent);
    o->setLayer(layer);
    o->setPosition({r.center.x, 0, r.center.y});
    auto* box = o->addComponent<eng::BoxCollider>();
    box->setTrigger(true);
    box->setSize({r.size.x, 1, r.size.y});
    // The box is 1 high, so raising its centre by half makes it span y from 0 to 1, resting on the
    // floor instead of being half sunk into it.
    box->setCenter({0, 0.5f, 0});
    return o;
}

} // namespace

std::string BenchMeadow::build() {
    eng::Engine& e = engine_;
    const BenchLevel& l = level_;
    eng::Scene& s = e.newScene("bench");
    // Set before the first check that can fail, so after an error scene() refers to a partly built
    // meadow.
    scene_ = &s;
    const int floorLayer = e.settings().layer("Floor");
    const int zonesLayer = e.settings().layer("Zones");
    if (floorLayer < 0 || zonesLayer < 0) return "the project settings lack the layers Floor and Zones";

    // The touch dispatcher first: tappables register with it as they are enabled.
    s.createObject("Touch")->addComponent<TouchEventManager>();

    // --- the ground ---
    eng::SceneObject* floor = s.createObject("Meadow");
    floor->setActive(false); // its collider is checked when it starts: shape it first
    floor->setLayer(floorLayer);
    floor->setTag("Floor");
    auto* mesh = floor->addComponent<eng::MeshCollider>();
    mesh->setShape(eng::MeshCollider::Shape::Plane);
    mesh->setSize({l.side, 0, l.side});
    floor->addComponent<eng::NavSurface>()->size = {l.side, 0, l.side};
    floor->setActive(true);
    // The grass reaches 3 units past the floor on each side, so it runs under the walls, which are
    // 1 thick, and shows beyond them.
    groundPicture(e, s, floor, "Grass", {{0, 0}, {l.side + 6, l.side + 6}}, 0, "ground_grass", -100);
    area(e, s, floor, "River", l.river, kWater, "ground_water");
    for (size_t i = 0; i < l.ponds.size(); ++i)
        area(e, s, floor, ("Pond" + std::to_string(i)).c_str(), l.ponds[i], kWater, "ground_water");
    for (size_t i = 0; i < l.mud.size(); ++i)
        area(e, s, floor, ("Mud" + std::to_string(i)).c_str(), l.mud[i], kMud, "ground_mud");

    eng::SceneObject* walls = s.createObject("Walls");
    // Half a thickness is added so that the inner face of a wall lies on the floor's edge: for
    // side 100 the centre is at 50.5 and the face at 50. The span of 102 closes the corners, and a
    // centre at y = 1 stands a wall of height 2 on the ground.
    const float h = l.side / 2 + BenchLevel::kWallThickness / 2;
    const float span = l.side + 2 * BenchLevel::kWallThickness;
    const struct {
        const char* name;
        Vec3 at, size;
    } sides[4] = {{"North", {0, 1, h}, {span, BenchLevel::kWallHeight, BenchLevel::kWallThickness}},
                  {"South", {0, 1, -h}, {span, BenchLevel::kWallHeight, BenchLevel::kWallThickness}},
                  {"East", {h, 1, 0}, {BenchLevel::kWallThickness, BenchLevel::kWallHeight, span}},
                  {"West", {-h, 1, 0}, {BenchLevel::kWallThickness, BenchLevel::kWallHeight, span}}};
    for (auto& side : sides) {
        eng::SceneObject* w = s.createObject(side.name, walls);
        w->setPosition(side.at);
        w->addComponent<eng::BoxCollider>()->setSize(side.size);
    }
    // Comes after the floor, the water, the mud and the walls have been created, and before the
    // shepherd is. A failed build ends here with the navigation error.
    if (std::string err = s.system<eng::NavigationWorld>()->rebuild(); !err.empty()) return err;

    // --- the zones ---
    eng::SceneObject* current = zone(s, nullptr, "River Current", l.river, zonesLayer);
    // The half turn sets the direction and leaves the zone's footprint as it was, since the box is
    // centred on its object.
    current->setEulerAngles({0, 180, 0}); // flows towards -z
    current->addComponent<river>()->speed = BenchLevel::kRiverSpeed;
    eng::SceneObject* pens = s.createObject("Pens");
    for (size_t i = 0; i < l.pens.size(); ++i) {
        const BenchLevel::Pen& p = l.pens[i];
        eng::SceneObject* target = s.createObject("Pen" + std::to_string(i), pens);
        target->setPosition({p.target.x, 0, p.target.y});
        // The gate is a child of the pen's target, so moving the target later would carry the gate
        // along. For the first pen of the fixed meadow the gate is at z = 37 and its target at z =
        // 44.
        eng::SceneObject* gate = zone(s, target, "Gate", p.gate, zonesLayer);
        auto* send = gate->addComponent<SheepGoToTarget>();
        send->targetPosition = target;
        send->raduis = p.spread;
    }
    for (size_t i = 0; i < l.stopZones.size(); ++i)
        zone(s, nullptr, "Stop" + std::to_string(i), l.stopZones[i], zonesLayer)
            ->addComponent<SheepStopFollow>();

    // --- the shepherd, the marker and the camera ---
    std::string error;
    auto markerTemplate = e.assets().get<eng::Template>("destination_marker", &error);
    if (!markerTemplate) return error;
    auto shepherdTemplate = e.assets().get<eng::Template>("shepherd", &error);
    if (!shepherdTemplate) return error;
    const Vec3 start{l.shepherdStart.x, 0, l.shepherdStart.y};
    // Both start on the same spot, so the marker does not begin away from the shepherd.
    eng::SceneObject* marker = s.instantiate(*markerTemplate, nullptr, start, eng::Quat(1, 0, 0, 0));
    eng::SceneObject* shepherd = s.instantiate(*shepherdTemplate, nullptr, start, eng::Quat(1, 0, 0, 0));
    if (!marker || !shepherd) return "cannot build the shepherd or the marker (see the log)";
    shepherd->setName("Shepherd");
    auto* mover = shepherd->getComponent<MoveCharacterOnClick>();
    // The lookup goes by name, so this spelling has to match the object in the shepherd template;
    // otherwise the build stops with the error below.
    eng::SceneObject* whistleObject = shepherd->find("Wisthle");
    Whistle* whistle = whistleObject ? whistleObject->getComponent<Whistle>() : nullptr;
    if (!mover || !whistle) return "the shepherd template lacks MoveCharacterOnClick or its Whistle";
    mover->objectLookingForDistance = marker;
    // The template's chain has eight places; the bench's has twenty.
    for (int i = int(whistle->hotSpots.size()); i < BenchLevel::kWhistlePlaces; ++i) {
        // Numbering goes on from the places the template already has, so with eight this adds
        // indices 8 to 19. They are children of the whistle's object and placed locally, which
        // makes the chain move and turn with it.
        eng::SceneObject* place = s.createObject("Place" + std::to_string(i), whistleObject);
        place->setLocalPosition(whistlePlace(i));
        whistle->hotSpots.emplace_back(place);
    }
    // BenchCircuit looks for the mover on its own object when it starts, so it has to sit on the
    // shepherd.
    auto* circuit = shepherd->addComponent<BenchCircuit>();
    for (Vec2 c : l.circuit)
        circuit->corners.push_back({c.x, 0, c.y});
    circuit->arrival = BenchLevel::kCircuitArrival;

    eng::SceneObject* camera = s.createObject("Main Camera");
    camera->setTag("MainCamera");
    // Length of the line of sight from the camera to the ground: 15.32 / sin 50° is about 20. Its
    // horizontal part, 20 * cos 50° or about 12.9, is how far the camera stands behind the
    // shepherd for the start point to fall in the centre of the view.
    const float reach = kCameraHeight / std::sin(glm::radians(kCameraPitch));
    camera->setPosition(start + Vec3(0, kCameraHeight, -reach * std::cos(glm::radians(kCameraPitch))));
    camera->setEulerAngles({kCameraPitch, 0, 0});
    auto* cam = camera->addComponent<eng::Camera>();
    cam->orthographicSize = 7.5f;
    cam->background = {0.56f, 0.81f, 0.42f, 1};
    eng::SceneObject* aim = s.createObject("Aim", camera);
    // Set after the camera has been placed and turned, because the aim is its child and would
    // otherwise be shifted by those calls.
    aim->setPosition(start);
    auto* follow = camera->addComponent<CameraManager>();
    follow->target = shepherd;
    follow->aim = aim;
    follow->_radiusMinFollow = 0.5f;
    follow->_radiusMaxFollow = 3;
    follow->_radiusMaxSpeedFollow = 2;
    follow->_speedFollowMin = 1;
    follow->_speedFollowMax = 5;
    follow->_zoomMinValue = 7.5f;
    follow->_zoomMaxValue = 8.5f;
    follow->_zoomMax = 3;
    return {};
}

std::string BenchMeadow::primeAssets() {
    std::string error;
    auto sheepTemplate = engine_.assets().get<eng::Template>("sheep", &error);
    if (!sheepTemplate) return error;
    // Needs the scene from build(). At y = -100 the sheep is far below the floor and the camera's
    // view.
    eng::SceneObject* o = scene_->instantiate(*sheepTemplate, nullptr, {0, -100, 0}, eng::Quat(1, 0, 0, 0));
    if (!o) return "cannot build a sheep (see the log)";
    o->destroy();
    return {};
}

std::string BenchMeadow::addFlock() {
    std::string error;
    auto sheepTemplate = engine_.assets().get<eng::Template>("sheep", &error);
    if (!sheepTemplate) return error;
    // A call makes its own "Flock" object, so a second call would add a second flock beside the
    // first.
    eng::SceneObject* flock = scene_->createObject("Flock");
    for (size_t i = 0; i < level_.sheep.size(); ++i) {
        const BenchLevel::SheepStart& start = level_.sheep[i];
        eng::SceneObject* o = scene_->instantiate(*sheepTemplate, flock, start.position,
                                                  eng::angleAxis(start.heading, eng::kUp));
        // Stops at the first failure; the sheep built before it stay in the scene.
        if (!o) return "cannot build a sheep (see the log)";
        o->setName("Sheep" + std::to_string(i + 1));
    }
    return {};
}

} // namespace app
