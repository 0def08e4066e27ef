/*
 * Builds the addresses and download options that promotion code passes on. Server paths get the
 * promotion host, while files in the application folder become file addresses with options limited
 * to that folder.
 */
#include "game/promo/PromoAddresses.h"

#include "engine/net/PromotionHost.h"
#include "engine/platform/DataFolders.h"

std::string promotionAddress(eng::Engine& engine, const std::string& address) {
    if (!address.empty() && address.front() == '/') return eng::PromotionHost::of(engine).url(address);
    return address;
}

std::string localFileUrl(const std::filesystem::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    // Unsigned bytes keep c >> 4 within 0..15 as an index into hex. A space, 0x20, becomes "%20",
    // while '/' stays as the folder separator.
    for (unsigned char c : file.generic_string()) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<LocalFile> applicationFile(eng::Engine& engine, const std::string& name,
                                         const eng::DownloadOptions& limits) {
    const std::filesystem::path& folder = eng::DataFolders::of(engine).application();
    // Without an application folder, or when join rejects the name, the caller gets nullopt and no
    // address.
    if (folder.empty()) return std::nullopt;
    std::optional<std::filesystem::path> file = eng::DataFolders::join(folder, name);
    if (!file) return std::nullopt;
    LocalFile local{localFileUrl(std::filesystem::absolute(*file)), limits};
    // Replaces the schemes in the caller's limits, so these options cover file addresses only; the
    // other limits are kept.
    local.options.schemes = {"file"};
    local.options.fileRoot = folder;
    return local;
}

eng::DownloadOptions promotionDownloads(float connectTimeout, float timeout) {
    eng::DownloadOptions o; // http and https only
    o.connectTimeout = connectTimeout;
    o.timeout = timeout;
    return o;
}
