#pragma once
// PNG files through SDL2_image.

#include "Canvas.h"

#include <filesystem>
#include <string>

namespace artgen {

// "" or the error.
std::string writePng(const std::filesystem::path& file, const Canvas& canvas);

} // namespace artgen
