#pragma once
// OffscreenFrame: a picture in memory drawn by SDL's software renderer (headless frames, screenshots,
// tests, benchmarks). Needs no display.

#include "engine/render/RenderDevice.h"

#include <filesystem>
#include <memory>
#include <string>

namespace eng {

class OffscreenFrame {
public:
    OffscreenFrame(int width, int height);
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    // False (with error()) when the surface or the renderer could not be made.
    bool valid() const { return device_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const;
    int height() const;

    RenderDevice& device() { return *device_; }
    // The colour at pixel (x, y), origin bottom-left like screen points; flushes pending drawing.
    Color pixel(int x, int y);
    // Writes the frame as a PNG; "" or the error.
    std::string savePng(const std::filesystem::path& file);
    SDL_Surface* surface() { return surface_; }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    std::string error_;
};

} // namespace eng
