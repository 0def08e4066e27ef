#pragma once
// Sample apps for the local promotion server when it is given no folder: an advert for every store,
// the page "pubGOOGLE" with a banner and six small pictures, and simple friendly pictures drawn in
// code and encoded as PNG, so the repository holds no binary files.

#include "app/PromoServerContent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The sample adverts, page and pictures (drawn on each call; a few milliseconds).
PromoServerContent sampleContent();

// A picture of `width` × `height` pixels, RGBA, row by row from the top, as PNG bytes; "" on failure.
std::string encodePng(const std::vector<uint32_t>& rgba, int width, int height);

} // namespace app
