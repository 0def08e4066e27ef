#pragma once
// Addresses the promotion behaviours download from and open.

#include "engine/net/Download.h"

#include <filesystem>
#include <optional>
#include <string>

namespace eng {
class Engine;
}

// An address as level data writes it: a path starting with '/' lies on the promotion server (""
// when there is none); anything else is taken as it is.
std::string promotionAddress(eng::Engine& engine, const std::string& address);

// "file://" + the absolute path, percent-escaped where an address needs it.
std::string localFileUrl(const std::filesystem::path& file);

// A development build's local reply file: `name` inside the application data folder, as an address
// that downloads may read only inside that folder. nullopt when the name could leave the folder.
struct LocalFile {
    std::string url;
    eng::DownloadOptions options;
};
std::optional<LocalFile> applicationFile(eng::Engine& engine, const std::string& name,
                                         const eng::DownloadOptions& limits);

// Download options for promotion requests: the web only, with these time-outs in seconds.
eng::DownloadOptions promotionDownloads(float connectTimeout, float timeout);
