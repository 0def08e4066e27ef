/*
 * Wraps a canvas's pixel bytes in an SDL surface and saves it, passing back SDL's own error text
 * on failure.
 */
#include "Png.h"

#include <SDL.h>
#include <SDL_image.h>

namespace artgen {

std::string writePng(const std::filesystem::path& file, const Canvas& canvas) {
    std::vector<unsigned char> bytes = canvas.bytes();
    // The surface borrows bytes without copying, so the vector must outlive the save.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), canvas.width(), canvas.height(), 32,
                                                        canvas.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return SDL_GetError();
    int rc = IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    return rc == 0 ? std::string() : std::string("cannot write PNG: ") + IMG_GetError();
}

} // namespace artgen
