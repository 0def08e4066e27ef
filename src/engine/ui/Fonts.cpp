/*
 * Finds a font by name, opens it with SDL_ttf and keeps it until the process ends. openFont starts
 * the library on demand, and callers asking for the same file and size share one pointer, which
 * the cache owns, so they must not close it.
 */
#include "engine/ui/Fonts.h"

#include "engine/core/Engine.h"

#include <SDL_ttf.h>

#include <map>

namespace eng {

namespace {
// Where the system keeps the DejaVu family (Debian's fonts-dejavu-core).
const char* const kSystemFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/local/share/fonts/"};

std::string fontFile(Engine& engine, const std::string& name) {
    if (auto p = engine.assets().locate("fonts/" + name + ".ttf"); !p.empty()) return p.string();
    for (const char* folder : kSystemFontFolders) {
        std::error_code ec;
        std::filesystem::path p = std::filesystem::path(folder) / (name + ".ttf");
        // With an error_code, a folder that can't be read counts as no match instead of throwing.
        if (std::filesystem::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

// The fonts open in this process, closed at its end.
struct OpenFonts {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    ~OpenFonts() {
        // Fonts close before TTF_Quit, which shuts down the library they depend on.
        for (auto& [key, f] : fonts)
            TTF_CloseFont(f);
        if (TTF_WasInit()) TTF_Quit();
    }
};
} // namespace

TTF_Font* openFont(Engine& engine, const std::string& name, int pixelSize, std::string& error) {
    static OpenFonts cache;
    auto& open = cache.fonts;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start the font library: ") + TTF_GetError();
        return nullptr;
    }
    std::string file = fontFile(engine, name);
    if (file.empty()) {
        error =
            "unknown font \"" + name + "\" (no fonts/" + name + ".ttf in the asset folders or the system's)";
        return nullptr;
    }
    // The size is part of the key: one file at 16 and 24 pixels makes two entries.
    auto key = std::make_pair(file, pixelSize);
    if (auto it = open.find(key); it != open.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    // A failed open is not stored, so the next request tries again.
    if (!f) {
        error = file + ": " + TTF_GetError();
        return nullptr;
    }
    open[key] = f;
    return f;
}

} // namespace eng
