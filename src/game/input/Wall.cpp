/*
 * Registers the marker under the plain name "Wall", without its namespaces.
 */
#include "game/input/Wall.h"

ENG_REGISTER_AS(StudioWemble::Woolvale::Wall, "Wall")
