/*
 * Looks first for an answer stored as a service on the engine, then falls back to the build's
 * compile-time flag, which counts as development when the build defines nothing.
 */
#include "game/promo/DevelopmentBuild.h"

#include "engine/core/Engine.h"

#ifndef WOOLVALE_DEVELOPMENT_BUILD
#define WOOLVALE_DEVELOPMENT_BUILD 1
#endif

bool DevelopmentBuild::of(eng::Engine& engine) {
    if (auto* d = engine.service<DevelopmentBuild>()) return d->on;
    return WOOLVALE_DEVELOPMENT_BUILD != 0;
}

void DevelopmentBuild::set(eng::Engine& engine, bool on) {
    auto d = std::make_shared<DevelopmentBuild>();
    d->on = on;
    engine.setService(d);
}
