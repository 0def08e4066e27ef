/*
 * Builds the catalogue's address on the engine's promotion host from two fixed parts.
 */
#include "game/promo/AdsData.h"

#include "engine/net/PromotionHost.h"

std::string AdsData::PlateformPath(eng::Engine& engine) {
    return eng::PromotionHost::of(engine).url(mainPath + platform + ".php");
}
