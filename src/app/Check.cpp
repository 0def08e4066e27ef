/*
 * Loads scenes one after another, runs a frame of them and writes down what would get in the way
 * of play: load errors, links to missing scenes, pens that cannot be filled, actors off the
 * navigation mesh. runCheck hands the names to a SceneChecker, whose run() works through a queue;
 * links found by checkTargets add to that queue, so the check spreads out from the starting list.
 * file_ holds the current scene's file for the messages, and report() counts the problems that
 * decide the result. The engine is left with its scene unloaded.
 */
#include "app/Check.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/nav/NavigationWorld.h"
#include "game/leader/MoveCharacterOnClick.h"
#include "game/level/BarnManager.h"
#include "game/level/EnclosManager.h"
#include "game/level/LaunchLevel.h"
#include "game/level/WaitFormBack.h"
#include "game/sheep/Sheep.h"
#include "game/sheep/SheepGoToTarget.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace app {

namespace {

// Farther than this (across the ground) from the navigation mesh, an actor cannot walk off its spot.
constexpr float kOffMesh = 0.3f;
// How far the mesh is searched around a point.
constexpr float kMeshSearch = 5.0f;

// Whether a barn holds this object (its sheep sit under its display spots).
bool inBarn(const eng::SceneObject& o) {
    // The search starts at the parent, so a BarnManager on the object itself does not make it
    // held.
    return o.parent() && o.parent()->getComponentInParent<BarnManager>();
}

std::string fmt(float v) {
    std::ostringstream s;
    // Three significant digits, not three decimals: 12.345 prints as 12.3 and 0.4567 as 0.457.
    s.precision(3);
    s << v;
    return s.str();
}

class SceneChecker {
public:
    SceneChecker(eng::Engine& e, std::ostream& out) : engine_(e), out_(out) {}

    int run(std::vector<std::string> scenes) {
        if (scenes.empty()) scenes = shippedScenes(engine_);
        std::deque<std::string> queue(scenes.begin(), scenes.end());
        std::set<std::string> seen;
        while (!queue.empty()) {
            std::string name = queue.front();
            queue.pop_front();
            // Scenes may link to each other in a circle or be named by several fields. A name is
            // checked the first time it leaves the queue and dropped after that, which is what
            // ends the loop.
            if (!seen.insert(name).second) continue;
            checkScene(name, queue);
            ++checked_;
        }
        engine_.unloadScene();
        out_ << checked_ << (checked_ == 1 ? " scene" : " scenes") << " checked, " << problems_
             << (problems_ == 1 ? " problem" : " problems") << "\n";
        // 2 when at least one problem was reported, 0 otherwise.
        return problems_ ? 2 : 0;
    }

private:
    void report(const std::string& line) {
        out_ << line << "\n";
        ++problems_;
    }
    std::string where(const eng::Behaviour& b, const std::string& field) const {
        return file_ + ": object \"" + b.object().path() + "\": component " + b.typeName() + ": field \"" +
               field + "\"";
    }
    std::string where(const eng::SceneObject& o, const std::string& field) const {
        return file_ + ": object \"" + o.path() + "\": field \"" + field + "\"";
    }

    std::string relativeFile(const std::string& name) const {
        std::filesystem::path f = engine_.sceneFile(name);
        std::error_code ec;
        auto rel = std::filesystem::relative(f, engine_.contentRoot(), ec);
        // A relative path that begins with a dot, such as "../x.json", leads out of the content
        // folder, so the full path is shown instead. The same goes for a path that cannot be made
        // relative.
        return !ec && !rel.empty() && rel.native()[0] != '.' ? rel.string() : f.string();
    }

    void checkScene(const std::string& name, std::deque<std::string>& queue) {
        file_ = relativeFile(name);
        std::string err = engine_.loadSceneNow(name);
        if (!err.empty()) {
            report(err);
            // The fields already recorded as leading to this scene are reported as well, so one
            // broken file can count as several problems.
            for (const std::string& from : referrers_[name])
                report(from + ": scene \"" + name + "\" does not load");
            return;
        }
        engine_.frame(1.0f / 60); // the starts run: barns fill, pens count what they hold
        eng::Scene& scene = *engine_.scene();
        for (const std::string& note : scene.loadNotes)
            report(note);

        // These plain pointers are used by the three checks below, and no frame runs in between
        // that could destroy what they point to.
        std::vector<eng::Behaviour*> all;
        scene.forEachObject([&](eng::SceneObject& o) {
            for (auto& b : o.behaviours())
                all.push_back(b.get());
        });
        checkTargets(all, queue);
        checkPens(all);
        checkMesh(scene, all);
    }

    void follow(const eng::Behaviour& b, const std::string& field, const std::string& target,
                std::deque<std::string>& queue) {
        const std::string at = where(b, field);
        if (target.empty()) return report(at + ": names no scene");
        std::error_code ec;
        // A missing file is reported against the field that names it and not queued, so it does
        // not turn up again as a load failure.
        if (!std::filesystem::is_regular_file(engine_.sceneFile(target), ec))
            return report(at + ": scene \"" + target + "\" does not exist (" + relativeFile(target) + ")");
        // Recorded even if the scene is already queued or checked; run() drops the repeated name.
        referrers_[target].push_back(at);
        queue.push_back(target);
    }

    void checkTargets(const std::vector<eng::Behaviour*>& all, std::deque<std::string>& queue) {
        for (eng::Behaviour* b : all) {
            if (auto* l = dynamic_cast<LaunchLevel*>(b)) follow(*l, "levelToLauch", l->levelToLauch, queue);
            // The level name of a WaitFormBack is followed when it is a shortcut and not an exit;
            // in other cases it may be empty without a report.
            if (auto* w = dynamic_cast<WaitFormBack*>(b); w && w->isShortCut && !w->isExit)
                follow(*w, "levelToLaunch", w->levelToLaunch, queue);
        }
    }

    void checkPens(const std::vector<eng::Behaviour*>& all) {
        std::vector<EnclosManager*> pens;
        int flock = 0, barns = 0;
        for (eng::Behaviour* b : all) {
            if (auto* p = dynamic_cast<EnclosManager*>(b); p && p->object().activeInHierarchy())
                pens.push_back(p);
            // The sheep a barn holds sit under it; the barn counts them. A dozing sheep is switched off
            // but wakes when the shepherd comes: it counts.
            if (auto* s = dynamic_cast<Sheep*>(b); s && s->object().activeInHierarchy() &&
                                                   !inBarn(s->object()) && s->st() != Sheep::Statut::Enclos)
                ++flock;
            if (auto* barn = dynamic_cast<BarnManager*>(b)) barns += barn->nbSheep;
        }
        const int reach = flock + barns;
        int needed = 0;
        for (EnclosManager* p : pens) {
            // Sheep the pen already holds are taken off, and a pen at or above its maximum wants
            // 0, never a negative number.
            const int wants = std::max(0, p->max - p->nbSheep);
            if (p->max > int(p->sprites.size()))
                report(where(*p, "max") + ": " + std::to_string(p->max) + " sheep to fill it, but only " +
                       std::to_string(p->sprites.size()) + " counter icons to show them");
            needed += wants;
            // The pens draw on one shared supply in the order they were collected. With 10 in the
            // flock and 5 in barns, a first pen wanting 8 passes; a second wanting 10 brings
            // needed to 18, above 15, and the message says 15 - 18 + 10 = 7 of 15 are left for it.
            if (needed > reach)
                report(where(*p, "max") + ": needs " + std::to_string(wants) + " more sheep, but " +
                       (needed == wants ? std::string()
                                        : "after the pens before it only " +
                                              std::to_string(reach - needed + wants) + " of ") +
                       std::to_string(reach) + " can reach it (flock " + std::to_string(flock) + ", barns " +
                       std::to_string(barns) + ")");
        }
    }

    void onMesh(const eng::NavigationWorld* nav, const std::string& at, const eng::Vec3& p) {
        if (!nav || !nav->hasMesh())
            return report(at + ": stands at (" + fmt(p.x) + ", " + fmt(p.z) +
                          ") but the scene has no navigation mesh");
        eng::NavHit hit = nav->samplePosition(p, kMeshSearch);
        // Only the ground distance counts, so a difference in height is not reported. A nearest
        // point 0.3 away in x and 0.4 in z is 0.5 across, over the limit. The 0 for a failed
        // search is not used, because hit.found is tested first.
        float across = hit.found ? glm::length(eng::Vec2(hit.position.x - p.x, hit.position.z - p.z)) : 0;
        if (!hit.found)
            report(at + ": (" + fmt(p.x) + ", " + fmt(p.z) + ") is off the navigation mesh (none within " +
                   fmt(kMeshSearch) + " units)");
        else if (across > kOffMesh)
            report(at + ": (" + fmt(p.x) + ", " + fmt(p.z) + ") is off the navigation mesh (" + fmt(across) +
                   " units from the nearest walkable point)");
    }

    void checkMesh(eng::Scene& scene, const std::vector<eng::Behaviour*>& all) {
        const eng::NavigationWorld* nav = scene.system<eng::NavigationWorld>();
        for (eng::Behaviour* b : all) {
            if (!b->object().activeInHierarchy()) continue;
            // Sheep held by a barn or already in the Enclos state are left out; their places need
            // not be walkable.
            if (auto* s = dynamic_cast<Sheep*>(b);
                s && !inBarn(s->object()) && s->st() != Sheep::Statut::Enclos)
                onMesh(nav, where(s->object(), "position"), s->object().position());
            if (auto* m = dynamic_cast<MoveCharacterOnClick*>(b))
                onMesh(nav, where(m->object(), "position"), m->object().position());
            if (auto* g = dynamic_cast<SheepGoToTarget*>(b)) {
                // What is tested is the point the sheep are sent to, not the place of the zone
                // that sends them.
                if (eng::SceneObject* t = g->targetPosition.get())
                    onMesh(nav, where(*g, "targetPosition"), t->position());
                else
                    report(where(*g, "targetPosition") + ": sends sheep nowhere");
            }
        }
    }

    eng::Engine& engine_;
    std::ostream& out_;
    // Set at the start of checkScene; where() puts it at the front of its messages.
    std::string file_;
    int problems_ = 0, checked_ = 0;
    std::map<std::string, std::vector<std::string>> referrers_; // scene → the fields naming it
};

} // namespace

std::vector<std::string> shippedScenes(const eng::Engine& engine) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(engine.contentRoot() / "levels", ec))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the order of the report the same from run
    // to run.
    std::sort(names.begin(), names.end());
    return names;
}

int runCheck(eng::Engine& engine, const std::vector<std::string>& scenes, std::ostream& out) {
    // A new checker for each call, so counts, seen names and referrers do not carry over.
    return SceneChecker(engine, out).run(scenes);
}

} // namespace app
