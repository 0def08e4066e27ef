#pragma once
// Fonts for text labels (SDL2_ttf), opened once per name and pixel size for the whole process.
// A font NAME is fonts/NAME.ttf in the asset folders, else the system's DejaVu fonts.

#include <string>

typedef struct _TTF_Font TTF_Font;

namespace eng {

class Engine;

inline const std::string kDefaultFont = "DejaVuSans";

// The font at a pixel size; nullptr with `error` when it cannot be found or opened.
TTF_Font* openFont(Engine& engine, const std::string& name, int pixelSize, std::string& error);

} // namespace eng
