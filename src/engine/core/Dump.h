#pragma once
// The state dump: JSON of every object (path, activity, transform) and every behaviour's registered
// fields, so a run can be checked from outside (format: docs/headless.md).

#include "engine/core/Codec.h"

namespace eng {

class Scene;

// One dump entry: {"time", "scene", "objects": [...]}.
Json dumpScene(const Scene& scene, double time);

} // namespace eng
