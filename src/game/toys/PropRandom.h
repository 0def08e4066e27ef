#pragma once
// A prop's own random stream. Props draw their wake-up delays and animation phases from it rather than
// from the scene's shared generator, so adding, removing or retuning a prop never changes how the
// flock and the wolves behave in a run: the same seed and input still replay a level the same, and
// the props still vary from one another. The stream depends only on the run's seed and the object's
// path in the scene.

#include "engine/core/Behaviour.h"
#include "engine/core/Random.h"

eng::Random propRandom(const eng::Behaviour& b);
