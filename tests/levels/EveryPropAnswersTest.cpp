// Every tappable thing of every shipped scene answers a tap: the scenes are read from levels/ (the
// menu and each levelN), so a level added later is covered too. Each tappable object is tapped through
// the real pointer and dispatcher at a point of its tap shape that the tap ray reaches, and something
// of the object must change that did not change in the same time without the tap: a pose, an activity,
// an animation state or a sound.

#include "engine/anim/AnimationController.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenUi.h"
#include "game/actors/Fruit.h"
#include "game/camera/LookAtCamera.h"
#include "game/camera/SnapShadow.h"
#include "game/input/PointerRay.h"
#include "game/input/TouchEventManager.h"
#include "game/input/Touchable.h"
#include "game/level/LevelFinishGlobal.h"
#include "game/sheep/Sheep.h"
#include "support/TestEngine.h"

#include <map>
#include <regex>
#include <set>

namespace {

using namespace eng;

// What a tap may change, per object of the tapped subtree: "path pose", "path active", "path anim",
// "path sound".
using Look = std::map<std::string, std::string>;

std::string num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", double(v));
    return b;
}

void look(const SceneObject& o, Look& out) {
    const std::string p = o.path();
    const Vec3 s = o.localScale(), e = o.localEulerAngles(), x = o.localPosition();
    out[p + " pose"] = num(s.x) + num(s.y) + num(s.z) + num(e.x) + num(e.y) + num(e.z) + num(x.x) + num(x.y) +
                       num(x.z) + (o.parent() ? o.parent()->path() : "");
    out[p + " active"] = o.activeSelf() ? "on" : "off";
    if (auto* a = o.getComponent<AnimationController>())
        for (int l = 0; l < a->layerCount(); ++l)
            out[p + " anim"] += a->currentState(l).name + ";";
    for (auto* s : o.getComponents<SoundSource>())
        out[p + " sound"] +=
            (s->isPlaying() ? "playing " : "still ") + (s->clip() ? s->clip()->name : "") + ";";
    for (auto& c : o.children())
        look(*c, out);
}

// Each sound source of the subtree: how far into its clip it plays (a huge number when silent).
std::map<std::string, float> soundTimes(const SceneObject& o) {
    std::map<std::string, float> out;
    auto visit = [&](auto&& self, const SceneObject& x) -> void {
        int i = 0;
        for (auto* s : x.getComponents<SoundSource>())
            out[x.path() + " sound" + std::to_string(i++)] = s->isPlaying() ? s->time() : 1e9f;
        for (auto& c : x.children())
            self(self, *c);
    };
    visit(visit, o);
    return out;
}

// The sounds started anew since `before`: sources that play from nearer their start than then.
std::set<std::string> restartedSounds(const std::map<std::string, float>& before, const SceneObject& o) {
    std::set<std::string> out;
    for (auto& [key, now] : soundTimes(o))
        if (auto it = before.find(key); it != before.end() && now < 1e9f && now + 1e-4f < it->second)
            out.insert(key);
    return out;
}

std::set<std::string> changed(const Look& a, const Look& b) {
    std::set<std::string> out;
    for (auto& [k, v] : b) {
        auto it = a.find(k);
        if (it == a.end() || it->second != v) out.insert(k);
    }
    return out;
}

std::vector<std::string> shippedScenes() {
    std::vector<std::string> out;
    const std::regex level("level[0-9]+");
    for (auto& f : std::filesystem::directory_iterator(test::sourceRoot() / "levels")) {
        const std::string stem = f.path().stem().string();
        if (f.path().extension() == ".json" && (stem == "menu" || std::regex_match(stem, level)))
            out.push_back(stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class EveryProp : public test::EngineTest, public ::testing::WithParamInterface<std::string> {
protected:
    EveryProp() {
        engine.assets().folders.push_back(std::filesystem::path(WOOLVALE_BINARY).parent_path() / "generated");
        fresh();
    }
    ~EveryProp() override { fresh(); }
    static void fresh() {
        LevelFinishGlobal::resetForTests();
        LookAtCamera::resetForTests();
        SnapShadow::resetForTests();
    }

    // Holds the camera still, with `o` at the screen point (fx, fy) (fractions of the screen), as for a
    // player who walked there.
    void lookAt(const SceneObject& o, float fx, float fy) {
        Camera* cam = Camera::main(*engine.scene());
        if (!cam) return;
        SceneObject& c = cam->object();
        for (const char* follower : {"CameraManager", "ForceCamera", "CameraFollow"})
            if (Behaviour* b = c.getComponentByName(follower)) b->setEnabled(false);
        const Camera::Ray r = cam->screenPointToRay({cam->pixelWidth() * fx, cam->pixelHeight() * fy});
        if (std::abs(r.direction.y) < 1e-3f) return;
        const Vec3 ground = r.origin + r.direction * ((o.position().y - r.origin.y) / r.direction.y);
        const Vec3 to = o.position() - ground;
        c.setPosition(c.position() + Vec3(to.x, 0, to.z));
    }
    // Aims at `o` where the camera is, or else with the camera moved to show it elsewhere on screen.
    std::optional<Vec2> findOnScreen(SceneObject& o, Behaviour& from) {
        if (auto at = aimAt(o, from)) return at;
        for (auto [fx, fy] :
             {std::pair{0.5f, 0.5f}, {0.25f, 0.3f}, {0.75f, 0.3f}, {0.25f, 0.7f}, {0.75f, 0.7f}}) {
            lookAt(o, fx, fy);
            if (auto at = aimAt(o, from)) return at;
        }
        return std::nullopt;
    }

    // A screen point whose tap ray reaches `o` first, tried over a grid across its tap shapes.
    std::optional<Vec2> aimAt(SceneObject& o, Behaviour& from) {
        const Camera* cam = Camera::main(*engine.scene());
        if (!cam) return std::nullopt;
        ScreenUi* ui = ScreenUi::of(*engine.scene());
        std::vector<Collider*> shapes;
        o.getComponentsInChildren(shapes);
        for (Collider* c : shapes) {
            if (!c->isActiveAndEnabled()) continue;
            const Bounds b = c->bounds();
            for (float u : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f})
                for (float v : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
                    const Vec3 p{b.min.x + (b.max.x - b.min.x) * u, b.min.y + (b.max.y - b.min.y) * v,
                                 b.min.z + (b.max.z - b.min.z) * (1 - v)};
                    const Vec3 s = cam->worldToScreenPoint(p);
                    if (ui && ui->isOverUi({s.x, s.y})) continue; // the screen buttons take that press
                    auto hit = castPointerRay(from, {s.x, s.y}, 100);
                    if (hit && hit->object == &o) return Vec2(s.x, s.y);
                }
        }
        return std::nullopt;
    }
};

TEST_P(EveryProp, EachTappableObjectAnswersATap) {
    ASSERT_EQ(engine.loadSceneNow(GetParam()), "");
    runFor(2.5); // props set up their responders within two seconds of the start
    Scene& scene = *engine.scene();
    TouchEventManager* dispatcher = TouchEventManager::instance();
    ASSERT_TRUE(dispatcher);

    std::vector<Ref<SceneObject>> tappable;
    std::vector<std::string> notToys; // props (the tap shapes' layer) that nothing answers on
    const int props = engine.settings().layer("Props");
    scene.forEachObject([&](SceneObject& o) {
        if (o.getComponent<ScreenButton>()) return; // on-screen buttons pass their clicks on themselves
        for (Touchable* t : o.getComponents<Touchable>())
            if (dispatcher->isPressListed(t)) {
                tappable.emplace_back(&o);
                return;
            }
        if (o.layer() == props && o.activeInHierarchy()) notToys.push_back(o.path());
    });
    EXPECT_TRUE(notToys.empty()) << "props that are no toys: " << ::testing::PrintToString(notToys);
    EXPECT_GT(tappable.size(), 5u) << "a scene full of toys";
    // Deepest first: a tap on a parent may change what its children answer (a tree drops its fruit).
    std::stable_sort(tappable.begin(), tappable.end(),
                     [](const Ref<SceneObject>& a, const Ref<SceneObject>& b) {
                         auto depth = [](const SceneObject* o) {
                             int d = 0;
                             for (; o; o = o->parent())
                                 ++d;
                             return d;
                         };
                         return depth(a.get()) > depth(b.get());
                     });

    std::vector<std::string> silent, unreachable;
    int answered = 0;
    for (auto& ref : tappable) {
        SceneObject* o = ref.get();
        ASSERT_EQ(engine.scene(), &scene) << "a tap left the scene";
        if (!o || !o->activeInHierarchy()) continue;
        const std::string name = o->path();
        runFor(2.5); // what an earlier tap started has settled
        // The same time without a tap: what changes on its own does not count as an answer.
        Look quiet0, quiet1, tapped0, tapped1;
        std::set<std::string> byItself;
        std::optional<Vec2> at;
        // Something that walks about may stand behind a house or a tree, or graze in a corner, for a
        // while: look again a little later.
        for (int attempt = 0; attempt < 10 && !at && ref; ++attempt) {
            if (attempt > 0) runFor(2);
            look(*o, quiet0);
            frames(8);
            look(*o, quiet1);
            byItself = changed(quiet0, quiet1);
            at = findOnScreen(*o, *dispatcher);
        }
        if (!ref) continue;
        if (!at) {
            unreachable.push_back(name);
            continue;
        }

        look(*o, tapped0);
        const auto times = soundTimes(*o);
        engine.input().queuePointer(PointerEvent::Press, *at);
        frames(1);
        engine.input().queuePointer(PointerEvent::Release, *at);
        frames(7);
        if (!ref) { // a tap that takes the object away (a fruit eaten at once) has answered
            ++answered;
            continue;
        }
        look(*o, tapped1);
        std::set<std::string> answer = changed(tapped0, tapped1);
        for (auto& s : restartedSounds(times, *o))
            answer.insert(s);
        bool heard = false;
        for (auto& k : answer)
            heard = heard || !byItself.count(k);
        if (heard)
            ++answered;
        else
            silent.push_back(name);
    }
    EXPECT_TRUE(unreachable.empty()) << "no tap reaches " << ::testing::PrintToString(unreachable);
    EXPECT_TRUE(silent.empty()) << "a tap changes nothing on " << ::testing::PrintToString(silent);
    EXPECT_GT(answered, 5);
}

class FruitTree : public EveryProp {};

TEST_F(FruitTree, ATapDropsAFruitThatDyesTheSheepWalkingOverItIsEatenAndGrowsBackOnItsBranch) {
    ASSERT_EQ(engine.loadSceneNow("level1"), "");
    runFor(0.5);
    SceneObject* tree = engine.scene()->find("Scenery/Tree6");
    ASSERT_TRUE(tree);
    std::vector<Fruit*> fruits;
    tree->getComponentsInChildren(fruits);
    ASSERT_FALSE(fruits.empty());
    tree->sendMessage("OnTouch"); // as a tap on the trunk
    Fruit* dropped = nullptr;
    for (Fruit* f : fruits)
        if (f->OnTheFloor) dropped = f;
    ASSERT_TRUE(dropped);
    runFor(1.5);
    const Vec3 lying = dropped->object().position();
    EXPECT_LT(lying.y, 0.5f) << "on the ground";

    Sheep* sheep = engine.scene()->find("Flock/Sheep06")->getComponent<Sheep>();
    ASSERT_TRUE(sheep);
    sheep->object().setPosition({lying.x, sheep->object().position().y, lying.z});
    runFor(0.5);
    EXPECT_EQ(sheep->GetCurrentWhool(), "wool_pink");
    EXPECT_EQ(sheep->object().find("Visuals")->getComponent<AnimationController>()->currentState().name,
              "Eating");
    EXPECT_FALSE(dropped->myRenderer->enabled()) << "eaten";
    EXPECT_TRUE(dropped->object().isDescendantOf(tree));
    runFor(dropped->timeToRepop + 0.5);
    EXPECT_TRUE(dropped->myRenderer->enabled());
    EXPECT_FALSE(dropped->OnTheFloor);
    EXPECT_TRUE(sameVector(dropped->object().localPosition(), dropped->originalPosition));
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryProp, ::testing::ValuesIn(shippedScenes()),
                         [](const auto& info) { return info.param; });

} // namespace
