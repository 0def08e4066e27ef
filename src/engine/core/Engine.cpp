/*
 * Drives the game clock and owns the current scene. Each frame advances time, runs the fixed
 * physics steps that have come due, then input, the per-frame steps, drawing and deferred
 * destroys. A requested scene change waits until all that is done, so no scene is replaced in the
 * middle of its own frame.
 */
#include "engine/core/Engine.h"

#include "engine/core/LevelLoader.h"

#include <algorithm>

namespace eng {

Engine::Engine(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)), assets_(*this) {
    if (!contentRoot_.empty()) assets_.folders.push_back(contentRoot_ / "assets");
    time_.physicsStep = settings_.physicsStep;
}

Engine::~Engine() {
    // The scene goes first: its behaviours may still use the services while they are destroyed.
    scene_.reset();
}

Scene& Engine::newScene(const std::string& name) {
    auto s = std::make_unique<Scene>(*this, name);
    installScene(std::move(s));
    currentSceneFile_.clear();
    return *scene_;
}

std::filesystem::path Engine::sceneFile(const std::string& nameOrFile) const {
    std::filesystem::path p(nameOrFile);
    // "menu" becomes levels/menu.json under the content root, while "menu.json" and "extra/menu"
    // are returned unchanged. A dot inside a name, as in "level.2", counts as an extension.
    if (p.has_extension() || nameOrFile.find('/') != std::string::npos) return p;
    return contentRoot_ / "levels" / (nameOrFile + ".json");
}

std::string Engine::loadSceneNow(const std::string& nameOrFile) {
    std::unique_ptr<Scene> s;
    std::filesystem::path file = sceneFile(nameOrFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return "Can't find scene " + nameOrFile + " (" + file.string() + ")";
    // The new scene is built beside the old one, so a failed load leaves the current scene
    // untouched.
    std::string err = loadSceneFile(*this, file, s);
    if (!err.empty()) return err;
    installScene(std::move(s));
    currentSceneFile_ = file;
    return {};
}

void Engine::installScene(std::unique_ptr<Scene> s) {
    time_.physicsStep = settings_.physicsStep;
    scene_.reset(); // the old scene's behaviours are disabled and destroyed first
    scene_ = std::move(s);
    accumulator_ = 0;
    // begin() runs once scene_ is set, so code it calls finds the new scene through scene().
    scene_->begin();
}

void Engine::frame(float dt) {
    // A negative dt counts as zero, so game time doesn't run backwards.
    dt = std::max(dt, 0.0f);
    time_.frameCount++;
    time_.frameTime = dt;
    time_.gameTime += dt;
    log_.setTime(time_.gameTime);
    stepsLastFrame_ = 0;
    if (jobs_.threads() != settings_.threads) jobs_.setThreads(settings_.threads);

    if (Scene* s = scene_.get()) {
        // 1. physics steps at the fixed step; the backlog is clamped so a stall cannot snowball.
        s->runPendingStarts();
        const double step = settings_.physicsStep;
        time_.physicsStep = float(step);
        accumulator_ += dt;
        // The small tolerance lets a step run when rounding leaves the sum just short of it.
        while (accumulator_ + 1e-9 >= step && stepsLastFrame_ < kMaxPhysicsStepsPerFrame) {
            accumulator_ -= step;
            ++stepsLastFrame_;
            time_.inPhysicsStep = true;
            s->physicsStep(float(step));
            time_.inPhysicsStep = false;
            input_.physicsStepDone();
        }
        // With a step of 0.02 and dt of 0.5, eight steps use 0.16 and the remaining 0.34 is cut to
        // 0.02.
        if (stepsLastFrame_ == kMaxPhysicsStepsPerFrame) accumulator_ = std::min(accumulator_, step);
        // 2. input
        input_.beginFrame();
        // 3..5
        s->frameSteps();
        s->afterFrameSteps(dt);
        s->lateSteps();
        // 6. draw
        s->draw();
        // 7. deferred destroys, then a pending scene load
        s->flushDestroys();
    } else {
        input_.beginFrame();
    }
    debugDraw_.expire(time_.gameTime);

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        auto onFailure = std::move(pendingFailure_);
        // Cleared before loading, so a scene requested during the load or by onFailure is kept for
        // the next frame.
        pendingScene_.clear();
        pendingFailure_ = nullptr;
        std::string err = loadSceneNow(name);
        if (!err.empty()) {
            log_.error(err);
            sceneError = err;
            if (onFailure) onFailure(err);
        }
    }
}

} // namespace eng
