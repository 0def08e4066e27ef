/*
 * Exposes the magnet's radius to level data and registers the type.
 */
#include "game/camera/MagnetPoint.h"

void MagnetPoint::describe(eng::ClassBuilder<MagnetPoint>& c) {
    c.field("rayon", &MagnetPoint::rayon, "radius of the magnet, world units; default 1");
}
ENG_REGISTER(MagnetPoint)
