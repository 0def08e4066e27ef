#include "app/AutoPlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/InputRecording.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavArea.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenUi.h"
#include "game/actors/Boat.h"
#include "game/actors/Vehicule.h"
#include "game/actors/Wolf.h"
#include "game/leader/MoveCharacterOnClick.h"
#include "game/leader/Whistle.h"
#include "game/level/BarnManager.h"
#include "game/level/CheckLevelFinished.h"
#include "game/level/EnclosManager.h"
#include "game/level/IsGameFinish.h"
#include "game/level/LaunchLevel.h"
#include "game/level/LevelFinishGlobal.h"
#include "game/level/VictoryManager.h"
#include "game/sheep/Sheep.h"
#include "game/sheep/SheepGoToTarget.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>

namespace app {

namespace {

using eng::Vec2;
using eng::Vec3;

// Farthest a tap lands ahead of the shepherd: it stays in the middle of the view the camera follows.
constexpr float kHop = 3.0f;
// Seconds between two walking taps; a tap is held this many frames.
constexpr double kTapEvery = 0.35;
constexpr int kHoldFrames = 2;
// A tap closer than this to a sheep could hit the sheep instead of the floor.
constexpr float kClearOfSheep = 0.8f;
// A shepherd that has moved less than this in kStuckTime seconds while it should walk is stuck.
constexpr float kStuckDistance = 0.3f;
constexpr double kStuckTime = 2.0;
// Through the whole game: a child looks at a new screen (and its buttons pop in) before tapping; a
// tapped launcher plays its animation before the scene changes, so it is not tapped again meanwhile.
constexpr double kLookFirst = 1.0;
constexpr double kLaunchWait = 3.0;

float flat(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

bool isFree(const Sheep& s) {
    using S = Sheep::Statut;
    S st = s.st();
    return st == S::Waiting || st == S::Pasture || st == S::RunAway || st == S::Eating;
}

// The one of `sheep` (not empty) nearest to `me`, across the ground.
Sheep* nearestTo(const std::vector<Sheep*>& sheep, const Vec3& me) {
    Sheep* nearest = sheep.front();
    for (Sheep* s : sheep)
        if (flat(s->object().position(), me) < flat(nearest->object().position(), me)) nearest = s;
    return nearest;
}

// What the player sees of the level this frame.
struct View {
    MoveCharacterOnClick* shepherd = nullptr;
    Whistle* whistle = nullptr;
    std::vector<Sheep*> free;
    int following = 0, heading = 0; // in the chain; walking into a pen
    struct Pen {
        EnclosManager* pen;
        int room;       // places not yet counted
        int coming = 0; // sheep walking in to it
        int free() const { return std::max(0, room - coming); }
    };
    std::vector<Pen> pens; // not yet full
    int placesLeft() const {
        int n = 0;
        for (auto& p : pens)
            n += p.room;
        return n;
    }
    std::vector<Wolf*> wolves;
    std::vector<BarnManager*> barns;
    std::vector<Boat*> boats;
    std::vector<Sheep*> riding; // seated on a vehicle
    VictoryManager* victory = nullptr;
};

class AutoPlayer : public FrameDriver {
public:
    AutoPlayer(const AutoPlayOptions& o, AutoPlayInput in)
        : o_(o), in_(std::move(in)), dt_(float(1.0 / o.run.fps)), rng_(o.run.seed) {}

    std::string start(eng::Engine& engine) override {
        recorder_ = std::make_unique<eng::InputRecorder>(engine, o_.run.scene, o_.run.seed);
        return {};
    }

    bool next(eng::Engine& engine, float& dt, std::string&) override {
        if (in_.framesGiven) dt_ = dt;
        dt = dt_;
        const double now = engine.time().gameTime;
        // A release queued in the frame the run stops at would be saved past the recording's last
        // frame, and the recording would not replay.
        if (release_ && !stopsNow(engine, now) && --holdLeft_ <= 0) {
            pointer(engine, eng::PointerEvent::Release, *release_);
            release_.reset();
        }
        if (won_) {
            if (now >= wonAt_ + o_.linger - 1e-9) return false;
            recorder_->frame(dt);
            return true;
        }
        if (now >= o_.run.seconds) return false;
        if (o_.allLevels) return wholeGame(engine, now);
        const VictoryManager* victory = victoryOf(engine);
        if (victory && victory->target && victory->target->activeInHierarchy()) {
            won_ = true;
            wonAt_ = now;
            if (o_.linger <= 0) return false;
            recorder_->frame(dt);
            return true;
        }
        if (!release_ && now >= nextTap_) {
            View v = look(engine);
            act(engine, v, now);
        }
        recorder_->frame(dt);
        return true;
    }

    // Whether this frame's `next` ends the run (the level or the game won, or the time up).
    bool stopsNow(eng::Engine& engine, double now) {
        if (won_) return now >= wonAt_ + o_.linger - 1e-9;
        if (now >= o_.run.seconds) return true;
        if (o_.linger > 0 || !engine.scene()) return false;
        if (o_.allLevels) return gameFinished(*engine.scene());
        const VictoryManager* victory = victoryOf(engine);
        return victory && victory->target && victory->target->activeInHierarchy();
    }

    int finish(eng::Engine& engine) override {
        std::string file = o_.recordFile.empty() ? "autoplay-" + o_.run.scene + ".json" : o_.recordFile;
        std::string err = recorder_ ? recorder_->recording().save(file) : "";
        recorder_.reset();
        if (!err.empty()) return std::cerr << err << "\n", 2;
        if (o_.allLevels) return finishWholeGame(engine, file);
        if (won_) {
            std::cout << "won " << o_.run.scene << " in " << std::round(wonAt_ * 10) / 10
                      << " s of game time; input saved to " << file << "\n";
            return 0;
        }
        const int left = engine.scene() ? look(engine).placesLeft() : 0;
        std::cout << "not won " << o_.run.scene << " within " << o_.run.seconds << " s of game time (" << left
                  << " places left in the pens); input saved to " << file << " (replay: woolvale run --input "
                  << file << ")\n";
        return 1;
    }

private:
    // From the menu through every level: the first level not yet won is tapped on the menu, played,
    // and left by the victory screen's button, until the menu shows the end of the game.
    bool wholeGame(eng::Engine& engine, double now) {
        eng::Scene& scene = *engine.scene();
        if (&scene != sceneSeen_ || scene.name() != sceneName_) {
            sceneSeen_ = &scene;
            sceneName_ = scene.name();
            levelDone_ = false;
            nextTap_ = now + kLookFirst;
            lastMoved_ = now; // the shepherd of a new level has not had the time to be stuck
        }
        if (gameFinished(scene)) {
            won_ = true;
            wonAt_ = now;
            if (o_.linger <= 0) return false;
            recorder_->frame(dt_);
            return true;
        }
        const bool ready = !release_ && now >= nextTap_;
        if (const VictoryManager* victory = victoryOf(engine)) {
            if (victory->target && victory->target->activeInHierarchy()) {
                if (!levelDone_) {
                    levelDone_ = true;
                    wins_.push_back({scene.name(), now});
                    nextTap_ = now + kLookFirst;
                } else if (ready) {
                    leaveVictory(engine, *victory, now);
                }
            } else if (ready) {
                View v = look(engine);
                act(engine, v, now);
            }
        } else if (ready) {
            pickLevel(engine, now);
        }
        recorder_->frame(dt_);
        return true;
    }

    int finishWholeGame(eng::Engine& engine, const std::string& file) {
        std::ostringstream won;
        for (size_t i = 0; i < wins_.size(); ++i)
            won << (i ? ", " : "") << wins_[i].scene << " at " << std::round(wins_[i].at * 10) / 10 << " s";
        if (wins_.empty()) won << "no level";
        // The game's own record of wins, which the menu's stars show.
        std::ostringstream record;
        const LevelFinishGlobal& reg = LevelFinishGlobal::st();
        int recorded = 0;
        for (size_t i = 0; i < reg.isLevelFinish.size(); ++i)
            if (reg.isLevelFinish[i]) record << (recorded++ ? ", " : "") << i + 1;
        if (!recorded) record << "none";
        if (won_) {
            std::cout << "finished the game from " << o_.run.scene << " in " << std::round(wonAt_ * 10) / 10
                      << " s of game time: won " << won.str() << "; levels recorded won: " << record.str()
                      << "; input saved to " << file << "\n";
            return 0;
        }
        std::string where = engine.scene() ? engine.scene()->name() : "no scene";
        if (engine.scene() && !levelDone_) {
            View v = look(engine);
            if (v.victory) where += " (" + std::to_string(v.placesLeft()) + " places left in the pens)";
        }
        std::cout << "not finished the game from " << o_.run.scene << " within " << o_.run.seconds
                  << " s of game time: won " << won.str() << "; levels recorded won: " << record.str()
                  << "; stopped in " << where << "; input saved to " << file
                  << " (replay: woolvale run --input " << file << ")\n";
        return 1;
    }

    static bool gameFinished(const eng::Scene& scene) {
        bool finished = false;
        scene.forEachObject([&](eng::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (IsGameFinish* g : o.getComponents<IsGameFinish>())
                if (eng::SceneObject* t = g->target.get(); t && t->activeInHierarchy()) finished = true;
        });
        return finished;
    }

    // `o` is `root` or lies below it.
    static bool isBelow(const eng::SceneObject& o, const eng::SceneObject& root) {
        return &o == &root || o.isDescendantOf(&root);
    }

    struct Launch {
        eng::ScreenButton* button;
        LaunchLevel* launcher;
    };
    // The shown, enabled buttons (below `under` when given) whose click starts a launcher, in scene
    // order.
    static std::vector<Launch> launchButtons(const eng::Scene& scene,
                                             const eng::SceneObject* under = nullptr) {
        std::vector<Launch> out;
        scene.forEachObject([&](eng::SceneObject& o) {
            if (!o.activeInHierarchy() || (under && !isBelow(o, *under))) return;
            for (eng::ScreenButton* b : o.getComponents<eng::ScreenButton>()) {
                if (!b->isActiveAndEnabled()) continue;
                for (const eng::ScreenButton::Call& c : b->onClick) {
                    if (c.operation != "LaunchWithStream") continue;
                    eng::SceneObject* t = c.target.wasSet() ? c.target.get() : &o;
                    LaunchLevel* l = t ? t->getComponent<LaunchLevel>() : nullptr;
                    if (l && l->isActiveAndEnabled()) {
                        out.push_back({b, l});
                        break;
                    }
                }
            }
        });
        return out;
    }

    // On the menu: taps the first level not yet won, as its star (the won marker below its button)
    // or this run's wins tell. A level whose button cannot be tapped yet (still popping in) is waited
    // for, not skipped.
    void pickLevel(eng::Engine& engine, double now) {
        eng::Scene& scene = *engine.scene();
        nextTap_ = now + kTapEvery;
        std::vector<eng::SceneObject*> markers;
        scene.forEachObject([&](eng::SceneObject& o) {
            for (CheckLevelFinished* c : o.getComponents<CheckLevelFinished>())
                for (auto& m : c->_sheeps)
                    if (eng::SceneObject* x = m.get()) markers.push_back(x);
        });
        for (const Launch& l : launchButtons(scene)) {
            const std::string& level = l.launcher->levelToLauch;
            if (level.empty() || level == scene.name()) continue;
            bool won =
                std::any_of(wins_.begin(), wins_.end(), [&](const Win& w) { return w.scene == level; });
            for (eng::SceneObject* m : markers)
                won = won || (m->activeInHierarchy() && isBelow(*m, l.launcher->object()));
            if (won) continue;
            if (tapButton(engine, *l.button, now)) nextTap_ = now + kLaunchWait;
            return;
        }
    }

    // On the victory screen: home to the menu (which offers the next level to win), else on to the
    // next level.
    void leaveVictory(eng::Engine& engine, const VictoryManager& victory, double now) {
        nextTap_ = now + kTapEvery;
        std::vector<Launch> buttons = launchButtons(*engine.scene(), victory.target.get());
        auto pick = std::find_if(buttons.begin(), buttons.end(),
                                 [&](const Launch& l) { return l.launcher->levelToLauch == o_.run.scene; });
        if (pick == buttons.end()) pick = buttons.begin();
        if (pick != buttons.end() && tapButton(engine, *pick->button, now)) nextTap_ = now + kLaunchWait;
    }

    // Taps the middle of a shown button, when nothing lies over it there; false when it cannot.
    bool tapButton(eng::Engine& engine, eng::ScreenButton& button, double now) {
        eng::ScreenUi* ui = eng::ScreenUi::of(*engine.scene());
        eng::UiRect r;
        if (!ui || !ui->screenRectOf(button.object(), engine.input().screenSize, r) || r.w < 4 || r.h < 4)
            return false;
        const Vec2 middle(r.x + r.w / 2, r.y + r.h / 2);
        if (ui->buttonAt(middle) != &button) return false;
        tap(engine, middle, now);
        return true;
    }

    // The level's victory, looked for in the scene only until found: the handle lets go of it with its
    // scene, so every frame need not search the whole scene for it.
    const VictoryManager* victoryOf(eng::Engine& engine) {
        VictoryManager* v = victory_.get();
        if (v && &v->scene() == engine.scene() && v->object().activeInHierarchy() && v->isActiveAndEnabled())
            return v;
        victory_ = nullptr;
        engine.scene()->forEachObject([&](eng::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (VictoryManager* m : o.getComponents<VictoryManager>())
                if (m->isActiveAndEnabled()) victory_ = m;
        });
        return victory_.get();
    }

    // What the player sees, looked at when a tap is due.
    View look(eng::Engine& engine) {
        View v;
        std::vector<Vec3> headingTo; // the goals of the sheep walking into a pen
        eng::Scene& scene = *engine.scene();
        scene.forEachObject([&](eng::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (auto& up : o.behaviours()) {
                eng::Behaviour* b = up.get();
                if (!b->isActiveAndEnabled()) continue;
                if (auto* m = dynamic_cast<MoveCharacterOnClick*>(b); m && !v.shepherd) {
                    v.shepherd = m;
                    v.whistle = m->Whitle.get();
                } else if (auto* s = dynamic_cast<Sheep*>(b)) {
                    if (isFree(*s)) v.free.push_back(s);
                    if (s->st() == Sheep::Statut::Follow) ++v.following;
                    if (s->st() == Sheep::Statut::GoToEnclos) {
                        ++v.heading;
                        if (eng::NavAgent* a = s->agent.get()) headingTo.push_back(a->destination());
                    }
                    if (s->st() == Sheep::Statut::Vehicule) v.riding.push_back(s);
                } else if (auto* p = dynamic_cast<EnclosManager*>(b)) {
                    if (p->nbSheep < p->max) v.pens.push_back({p, p->max - p->nbSheep});
                } else if (auto* vm = dynamic_cast<VictoryManager*>(b)) {
                    v.victory = vm;
                } else if (auto* boat = dynamic_cast<Boat*>(b)) {
                    v.boats.push_back(boat);
                } else if (auto* w = dynamic_cast<Wolf*>(b)) {
                    v.wolves.push_back(w);
                } else if (auto* barn = dynamic_cast<BarnManager*>(b)) {
                    v.barns.push_back(barn);
                }
            }
        });
        // Each sheep on its way in takes a place in the pen it walks to (the one nearest its goal), so
        // a chain is not led to a pen that the sheep ahead of it will fill.
        for (const Vec3& goal : headingTo) {
            View::Pen* to = nullptr;
            for (View::Pen& p : v.pens)
                if (!to || flat(p.pen->object().position(), goal) < flat(to->pen->object().position(), goal))
                    to = &p;
            if (to) ++to->coming;
        }
        return v;
    }

    // A pen's way in: the send-to zone whose destination lies nearest to it (the pen itself without
    // one). Looked for when the shepherd heads there, not every frame for every pen.
    static Vec3 entranceOf(const eng::Scene& scene, const EnclosManager& pen) {
        Vec3 entrance = pen.object().position();
        float best = std::numeric_limits<float>::max();
        scene.forEachObject([&](eng::SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (SheepGoToTarget* g : o.getComponents<SheepGoToTarget>()) {
                eng::SceneObject* t = g->targetPosition.get();
                if (!t) continue;
                float d = flat(t->position(), pen.object().position());
                if (d < best) best = d, entrance = o.position();
            }
        });
        return entrance;
    }

    void act(eng::Engine& engine, View& v, double now) {
        if (!v.shepherd) return;
        const Vec3 me = v.shepherd->object().position();

        // A wolf after a sheep is tapped away as soon as it is in view.
        for (Wolf* w : v.wolves) {
            if (w->_st != Wolf::Status::GoTakeASheep && w->_st != Wolf::Status::RunAwayWithSheep) continue;
            if (auto p = onScreen(engine, w->object().position() + Vec3(0, 0.5f, 0)))
                return tap(engine, *p, now);
        }

        const int room = std::max(0, v.placesLeft() - v.heading);
        const int chain = v.whistle ? v.whistle->currentSheepAttach : v.following;
        const int places = v.whistle ? int(v.whistle->hotSpots.size()) : 8;

        // Too few sheep outside for the pens: let the barn's out.
        int barnSheep = 0;
        for (BarnManager* b : v.barns)
            barnSheep += b->nbSheep;
        if (barnSheep > 0 && int(v.free.size()) + chain < room) {
            for (BarnManager* b : v.barns) {
                if (b->nbSheep <= 0) continue;
                if (auto p = onScreen(engine, b->object().position() + Vec3(0, 1, 0));
                    p && flat(me, b->object().position()) < 6)
                    return tap(engine, *p, now);
                return walkTo(engine, v, b->object().position(), now);
            }
        }

        // A sheep that hopped onto something other than a ferry (a cart, a train) rides there for good
        // unless tapped off: fetch it while it still counts for the pens.
        // A rider whose seat throws it off the walkable ground (over the level's edge) is left seated.
        std::vector<Sheep*> ferried, stranded;
        for (Sheep* s : v.riding) {
            bool onFerry = false;
            for (Boat* b : v.boats)
                onFerry = onFerry || (b->vehicule && s->currentVehicule.get() == b->vehicule.get());
            if (onFerry)
                ferried.push_back(s);
            else if (landsOnGround(engine, *s))
                stranded.push_back(s);
        }
        v.riding = ferried;
        if (!stranded.empty() && !v.pens.empty() && room > 0) {
            const Vec3 at = nearestTo(stranded, me)->object().position();
            if (auto p = onScreen(engine, at + Vec3(0, 0.4f, 0)); p && flat(me, at) < 5)
                return tap(engine, *p, now);
            return walkTo(engine, v, at, now);
        }

        if (!v.boats.empty() && !v.pens.empty() && ferry(engine, v, *v.boats.front(), chain, places, now))
            return;

        // The pen with the most room left once the sheep on their way in are counted: a chain longer
        // than that would leave sheep shut out of a full pen.
        const View::Pen* pen = nullptr;
        for (auto& p : v.pens)
            if (!pen || p.free() > pen->free()) pen = &p;
        const int penRoom = pen ? std::max(1, pen->free()) : room;
        const int enough = std::max(1, std::min({places, room, penRoom, int(v.free.size()) + chain}));
        if (chain > 0 && (chain >= enough || v.free.empty()) && pen) {
            // Its way in; the shepherd walks through it towards the inside.
            return walkTo(engine, v, entranceOf(*engine.scene(), *pen->pen) + Vec3(0, 0, 0.6f), now);
        }
        if (!v.free.empty()) {
            return walkTo(engine, v, nearestTo(v.free, me)->object().position(), now);
        }
        nextTap_ = now + kTapEvery;
    }

    // Whether a rider tapped off its seat lands where sheep can walk: its seat group's throw, flown
    // under gravity from the seat down to the ground, ends on the navigation mesh (and a little beyond,
    // where it slides to a stop).
    static bool landsOnGround(eng::Engine& engine, Sheep& s) {
        auto* vehicle = dynamic_cast<Vehicule*>(s.currentVehicule.get());
        const auto* nav = engine.scene()->system<eng::NavigationWorld>();
        if (!vehicle || !nav || !nav->hasMesh()) return true;
        for (const Vehicule::HotSpots& h : vehicle->hotspots) {
            if (!h.itsMySheep(s)) continue;
            const eng::PhysicsBody* body = s.object().getComponent<eng::PhysicsBody>();
            const float mass = body && body->mass() > 0 ? body->mass() : 1;
            const Vec3 v = h.outputForce * Vehicule::kThrow / mass;
            const Vec2 across(v.x, v.z);
            if (glm::length(across) < 1e-3f) return true;
            const float g = std::max(0.1f, -engine.settings().gravity.y);
            const Vec3 from = s.object().position();
            const float height = std::max(0.0f, from.y);
            const float flight = (v.y + std::sqrt(v.y * v.y + 2 * g * height)) / g;
            const Vec2 dir = glm::normalize(across);
            const float reach = glm::length(across) * flight;
            for (float d : {reach, reach + 0.75f}) {
                const Vec3 at = from + Vec3(dir.x, 0, dir.y) * d;
                if (!nav->samplePosition(Vec3(at.x, 0, at.z), 0.5f).found) return false;
            }
            return true;
        }
        return true;
    }

    // Which bank of a ferry's crossing a point is on: the sign along the way from its first landing to
    // its second.
    static float bank(const Boat& b, const Vec3& p) {
        const Vec3 a = b.destination_A->position(), c = b.destination_B->position();
        return glm::dot(Vec2(p.x - (a.x + c.x) / 2, p.z - (a.z + c.z) / 2), Vec2(c.x - a.x, c.z - a.z));
    }

    // A river between the flock and the pens: sheep board the ferry on their bank, it is tapped across,
    // the shepherd walks round (the bridge is for shepherds), the riders are tapped off on the pens'
    // bank, and the ferry is called back for the next load. True when it acted.
    bool ferry(eng::Engine& engine, View& v, Boat& boat, int chain, int places, double now) {
        if (!boat.destination_A || !boat.destination_B) return false;
        const Vec3 me = v.shepherd->object().position();
        const float penSide = bank(boat, v.pens.front().pen->object().position());
        auto sameSide = [&](const Vec3& p, float side) { return bank(boat, p) * side > 0; };
        std::vector<Sheep*> near, far; // free sheep on the pens' bank, on the other
        for (Sheep* s : v.free)
            (sameSide(s->object().position(), penSide) ? near : far).push_back(s);
        // A chain on the far bank is a ferry load too, though none of its sheep is free: it is never
        // led over the bridge, which frightens it off.
        const bool chainOver = chain > 0 && !sameSide(me, penSide);
        if (far.empty() && v.riding.empty() && !chainOver) return false;
        const Vec3 at = boat.object().position();
        const bool moored = !boat.isOn;
        const bool boatOnPenSide = sameSide(at, penSide);
        Vehicule* seats = boat.vehicule.get();
        int room = 0;
        if (seats)
            for (auto& h : seats->hotspots)
                room += int(h.hotspotSheepPosition.size()) - h.nbSheep;

        // The riders, landed on the pens' bank: tap them off, then lead them home.
        if (!v.riding.empty() && moored && boatOnPenSide) {
            if (!sameSide(me, penSide) || flat(me, at) > 5)
                return walkTo(engine, v, landingOn(boat, penSide), now), true;
            for (Sheep* r : v.riding)
                if (auto p = onScreen(engine, r->object().position() + Vec3(0, 0.4f, 0)))
                    return tap(engine, *p, now), true;
            return false;
        }
        // Sheep on the pens' bank (tapped off earlier, or the chain): the ordinary way home. A chain is
        // taken home before the shepherd goes over the bridge, which frightens sheep off it.
        if ((!near.empty() || chain > 0) && sameSide(me, penSide)) {
            v.free = near;
            return false;
        }
        if (far.empty() && chain == 0) {
            // Only riders left, the ferry still on the far bank or sailing: bring it over.
            if (moored && !boatOnPenSide) return tapBoat(engine, v, boat, -penSide, now);
            if (!sameSide(me, penSide)) return walkTo(engine, v, landingOn(boat, penSide), now), true;
            return nextTap_ = now + kTapEvery, true;
        }
        // Sheep on the far bank: the shepherd goes over, gathers a ferry load and walks it on board.
        if (!sameSide(me, -penSide)) return walkTo(engine, v, landingOn(boat, -penSide), now), true;
        if (!moored || boatOnPenSide) {
            // Called over from this bank (it is in view across the water).
            if (moored && v.riding.empty()) return tapBoat(engine, v, boat, -penSide, now);
            if (moored && !v.riding.empty()) return false; // handled above once the shepherd is there
            return nextTap_ = now + kTapEvery, true;       // sailing: wait for it
        }
        const int load = std::max(1, std::min({room, places, int(far.size()) + chain}));
        if (room > 0 && chain < load && !far.empty()) {
            return walkTo(engine, v, nearestTo(far, me)->object().position(), now), true;
        }
        if (chain > 0 && room > 0) {
            // Into the boarding zone on this bank: the chain walks in after the shepherd.
            Vec3 zone = at;
            float best = std::numeric_limits<float>::max();
            if (seats)
                for (auto& h : seats->hotspots)
                    for (auto& t : h.trigger)
                        if (eng::Collider* c = t.get()) {
                            Vec3 z = c->object().position();
                            float d = -bank(boat, z) * penSide;
                            if (d > 0 && flat(z, me) < best) best = flat(z, me), zone = z;
                        }
            return walkTo(engine, v, zone, now), true;
        }
        // Loaded (or nothing more to load): send it across.
        if (!v.riding.empty()) return tapBoat(engine, v, boat, -penSide, now);
        return false;
    }

    // The landing of the ferry on a bank.
    static Vec3 landingOn(const Boat& b, float side) {
        const Vec3 a = b.destination_A->position(), c = b.destination_B->position();
        Vec3 l = bank(b, a) * side > 0 ? a : c;
        // A little inland, where the shepherd can stand.
        Vec3 d = l - (a + c) * 0.5f;
        d.y = 0;
        return l + (glm::length(d) > 0 ? glm::normalize(d) * 2.5f : Vec3(0));
    }

    bool tapBoat(eng::Engine& engine, const View& v, Boat& boat, float side, double now) {
        const Vec3 at = boat.object().position();
        if (auto p = onScreen(engine, at); p && flat(v.shepherd->object().position(), at) < 9) {
            tap(engine, *p, now);
            return true;
        }
        walkTo(engine, v, landingOn(boat, side), now);
        return true;
    }

    // The next point of the shepherd's way to `goal` on the navigation mesh (round rivers, over bridges).
    Vec3 wayTo(eng::Engine& engine, const Vec3& me, const Vec3& goal) {
        const auto* nav = engine.scene()->system<eng::NavigationWorld>();
        if (!nav || !nav->hasMesh()) return goal;
        eng::NavHit a = nav->samplePosition(me, 3), b = nav->samplePosition(goal, 3);
        if (!a.found || !b.found) return goal;
        eng::NavRoute route;
        const eng::NavMesh& mesh = nav->mesh();
        if (!mesh.findRoute(a.polygon, a.position, b.polygon, b.position, mesh.walkFilter(true), 256, route))
            return goal;
        std::vector<Vec3> corners;
        mesh.corners(a.position, route.end, route.polygons.data(), int(route.polygons.size()), corners);
        for (const Vec3& c : corners)
            if (flat(c, me) > 0.6f) return c;
        return goal;
    }

    // Taps the floor on the way to `goal`, at most kHop ahead, clear of sheep, on the navigation mesh.
    void walkTo(eng::Engine& engine, const View& v, Vec3 goal, double now) {
        const Vec3 me = v.shepherd->object().position();
        if (flat(me, lastSeen_) > kStuckDistance) lastSeen_ = me, lastMoved_ = now;
        const bool stuck = now - lastMoved_ > kStuckTime && flat(me, goal) > 1.5f;
        goal = wayTo(engine, me, goal);
        Vec3 to = goal - me;
        to.y = 0;
        float d = glm::length(to);
        Vec3 aim = d > kHop ? me + to * (kHop / d) : goal;
        if (stuck) { // round whatever is in the way
            std::uniform_real_distribution<float> angle(0, 6.2831853f);
            float a = angle(rng_);
            aim = me + Vec3(std::cos(a), 0, std::sin(a)) * kHop;
            lastMoved_ = now;
        }
        if (const auto* nav = engine.scene()->system<eng::NavigationWorld>()) {
            eng::NavHit h = nav->samplePosition(aim, 4);
            if (h.found) aim = h.position;
        }
        // Step sideways off a sheep standing on the spot.
        for (int tries = 0; tries < 6; ++tries) {
            bool clear = true;
            for (Sheep* s : v.free)
                clear = clear && flat(s->object().position(), aim) > kClearOfSheep;
            if (clear) break;
            aim += Vec3(kClearOfSheep, 0, 0) * (tries % 2 ? -2.0f : 1.0f);
        }
        auto p = onScreen(engine, aim);
        if (!p) p = onScreen(engine, me + (aim - me) * 0.5f);
        if (p)
            tap(engine, *p, now);
        else
            nextTap_ = now + kTapEvery;
    }

    // The screen point of `world` when it lies well inside the view, away from the corner buttons.
    std::optional<Vec2> onScreen(eng::Engine& engine, const Vec3& world) {
        eng::Camera* c = eng::Camera::main(engine);
        if (!c) return std::nullopt;
        Vec3 s = c->worldToScreenPoint(world);
        Vec2 size = engine.input().screenSize;
        if (s.z <= 0 || s.x < 0.08f * size.x || s.x > 0.92f * size.x || s.y < 0.1f * size.y ||
            s.y > 0.9f * size.y)
            return std::nullopt;
        bool corner =
            (s.x < 0.14f * size.x || s.x > 0.86f * size.x) && (s.y > 0.8f * size.y || s.y < 0.2f * size.y);
        if (corner) return std::nullopt;
        return Vec2(s.x, s.y);
    }

    void pointer(eng::Engine& engine, eng::PointerEvent kind, Vec2 at) {
        if (in_.pointer)
            in_.pointer(engine, kind, at);
        else
            engine.input().queuePointer(kind, at);
    }

    void tap(eng::Engine& engine, Vec2 at, double now) {
        pointer(engine, eng::PointerEvent::Press, at);
        release_ = at;
        holdLeft_ = kHoldFrames;
        nextTap_ = now + kTapEvery;
    }

    const AutoPlayOptions& o_;
    AutoPlayInput in_;
    float dt_;         // this frame's length
    std::mt19937 rng_; // the player's own: the game's generator is the game's alone
    std::unique_ptr<eng::InputRecorder> recorder_;
    std::optional<Vec2> release_;
    int holdLeft_ = 0;
    double nextTap_ = 0, lastMoved_ = 0, wonAt_ = 0;
    Vec3 lastSeen_{0};
    bool won_ = false; // the level won, or through the whole game: the end of the game shown
    // Through the whole game: the scene last seen, whether its victory has shown, the levels won.
    const eng::Scene* sceneSeen_ = nullptr;
    std::string sceneName_;
    bool levelDone_ = false;
    struct Win {
        std::string scene;
        double at;
    };
    std::vector<Win> wins_;
    eng::Ref<VictoryManager> victory_;
};

} // namespace

int runAutoPlay(eng::Engine& engine, const AutoPlayOptions& given) {
    AutoPlayOptions o = given;
    if (o.allLevels && o.run.scene.empty()) o.run.scene = "menu";
    if (o.run.scene.empty()) return std::cerr << "autoplay needs --scene NAME (or --all-levels)\n", 2;
    if (o.run.fps <= 0 || o.run.fps > 10000) return std::cerr << "--fps must be in (0, 10000]\n", 2;
    if (o.run.seconds <= 0) return std::cerr << "--seconds must be more than 0\n", 2;
    if (o.window) return runAutoPlayInWindow(engine, o);
    AutoPlayer player(o, {});
    return runSession(engine, o.run, player);
}

std::unique_ptr<FrameDriver> makeAutoPlayer(const AutoPlayOptions& options, AutoPlayInput input) {
    return std::make_unique<AutoPlayer>(options, std::move(input));
}

} // namespace app
