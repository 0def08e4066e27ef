#pragma once
// Finds the component that shows an animation's sprite frames (a sprite renderer, a screen image: any
// behaviour that is also a SpriteTarget) and remembers it while it exists.

#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace eng {

class Behaviour;
class SceneObject;
class SpriteTarget;

class SpriteTargetFinder {
public:
    // `where`: "" the object's own behaviours; "children" the object, then its descendants depth-first;
    // anything else the object at that path below `root`. nullptr when there is none.
    SpriteTarget* find(SceneObject& root, const std::string& where);
    // True the first time a missing `where` is reported about (so each miss is reported once).
    bool firstMiss(const std::string& where);

private:
    struct Entry {
        std::string where;
        Ref<Behaviour> target;
        bool reported = false;
    };
    Entry& entry(const std::string& where);
    std::vector<Entry> entries_;
};

} // namespace eng
