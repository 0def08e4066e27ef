#pragma once
// For short-lived objects such as effects: each time it is enabled, the object joins the plain inside
// or outside layer ("DefaultInside", "DefaultOutside") that matches its parent's layer, two physics
// steps later (so an effect started under an inside object is drawn with the inside), and after
// `delay` seconds it is switched off, or destroyed with `isDestroy`. The scene's one "FX_Watersplash"
// is only ever switched off, since others show it again; its clones are destroyed.
//
// A parent layer whose name contains "Outside" counts as outside, else one that contains "Inside" as
// inside (case-sensitive); any other keeps the object's layer. Only the object itself changes layer.
//
// Operations: updateLayer, updateLayerD, MyDisable

#include "engine/core/Registry.h"

class AutoDisable : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<AutoDisable>& c);

    float delay = 0;              // level data: seconds the object lives after each enabling; default 0
    bool isDestroy = false;       // level data: destroy it at the end instead of switching it off
    bool updateLayerDelay = true; // level data: adopt the parent's inside or outside layer; default true

    // The layers' indexes, shared by all and looked up once per run; -1 until then.
    static int32_t defaultOutside;
    static int32_t defaultInside;

    // Starts a new lifetime (and layer check).
    void onEnable() override;

    // The object whose name is kept in the scene when its lifetime ends.
    static constexpr const char* kKeptName = "FX_Watersplash";

private:
    void updateLayer();
    eng::Routine updateLayerD();
    eng::Routine MyDisable(float pTimer);
};
