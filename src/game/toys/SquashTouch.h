#pragma once
// A springy squash: a tap squashes and stretches `Target` in its local x and y scale with a damped
// oscillation of `elasticity` cycles per second that lasts `elasticity` seconds, then snaps the scale
// back. A tap during a squash starts it again from the rest scale.
// Operations: OnTouch, OnRelease, StartSquash, ComputeSquash

#include "game/input/Touchable.h"

class SquashTouch : public Touchable {
public:
    // Which axes move.
    enum class MouvementType : int32_t {
        XY = 0,    // x oscillates, y follows so that x × y stays constant
        OnlyX = 1, // only x oscillates
        OnlyY = 2, // only y oscillates
    };
    static void describe(eng::ClassBuilder<SquashTouch>& c);

    float elasticity = 2;                              // level data: cycles per second and seconds; default 2
    eng::Vec2 amplitudeMin{0.8f, 0.8f};                // level data: scale swung towards; default (0.8, 0.8)
    eng::Vec2 amplitudeMax{1, 1};                      // rest scale (x, y), the target's own at start
    MouvementType typeDeMouvement = MouvementType::XY; // level data: default XY
    eng::Ref<eng::SceneObject> Target;                 // level data: the scaled object; default this one
    bool run = false;                                  // state: a squash is in progress
    float t = 0;                                       // state: seconds since the squash began
    eng::Vec3 initialScale{1};                         // state: the target's local scale at start

    float Elasticity() const { return elasticity; }
    void setElasticity(float e) { elasticity = e; }
    eng::Vec2 AmplitudeMin() const { return amplitudeMin; }
    void setAmplitudeMin(eng::Vec2 m) { amplitudeMin = m; }
    eng::Vec2 AmplitudeMax() const { return amplitudeMax; }
    MouvementType TypeDeMouvement() const { return typeDeMouvement; }
    void setTypeDeMouvement(MouvementType m) { typeDeMouvement = m; }

    // Registers for touch; Target defaults to this object.
    void onEnable() override;
    // Takes the rest scale from the target; a mirrored axis wobbles about its negative scale.
    void onStart() override;
    // Advances a running squash; at its end the rest scale comes back.
    void onFrame() override;
    // Starts the squash.
    void OnTouch() override { StartSquash(); }
    // Does nothing.
    void OnRelease() override {}

private:
    // Rest scale back on the target, then a squash from t = 0.
    void StartSquash();
    // Writes the target's scale for the squash at the field t, damped by exp(-2 × tt).
    void ComputeSquash(float tt);
};
