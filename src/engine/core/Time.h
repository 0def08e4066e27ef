#pragma once
// The clock that behaviours read. Game time keeps running across scene loads.

namespace eng {

struct Time {
    double gameTime = 0;       // seconds since the game started
    float frameTime = 0;       // game time elapsed since the previous frame
    double sceneStartTime = 0; // game time when the current scene loaded
    float physicsStep = 0.02f; // fixed physics step, seconds
    bool inPhysicsStep = false;
    unsigned long long frameCount = 0;

    double sinceSceneLoad() const { return gameTime - sceneStartTime; }
    // The step length that belongs to the current moment: the physics step inside physics steps.
    float deltaTime() const { return inPhysicsStep ? physicsStep : frameTime; }
};

} // namespace eng
