/*
 * Chooses the game's data folders, builds paths inside them from relative names, and reads or
 * replaces whole files. The folders live in one DataFolders service per engine, while the file
 * functions are static and need no instance. Callers get a path from persistentFile() or join()
 * and hand it to writeWhole() or readWhole(). Failures come back as an error text, an empty
 * optional or a count, and nothing here logs them.
 */
#include "engine/platform/DataFolders.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

DataFolders& DataFolders::of(Engine& engine) {
    if (auto* f = engine.service<DataFolders>()) return *f;
    // Without a content root the path stays empty; appending "assets" to it would point into the
    // working folder.
    fs::path app = engine.contentRoot().empty() ? fs::path() : engine.contentRoot() / "assets";
    engine.setService(std::make_shared<DataFolders>(app));
    return *engine.service<DataFolders>();
}

DataFolders::DataFolders(fs::path application) : application_(std::move(application)) {
    setPersistent(defaultPersistent());
}

void DataFolders::setPersistent(const fs::path& folder) {
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    // Normalised as text only, so the folder need not exist yet. If no absolute path can be
    // formed, the given one is kept.
    persistent_ = (ec ? folder : absolute).lexically_normal();
}

fs::path DataFolders::defaultPersistent() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg == '/') return fs::path(xdg) / "woolvale";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : nullptr;
    }
    if (!home) return fs::absolute(".woolvale"); // no home at all: beside the working folder
    return fs::path(home) / ".local" / "share" / "woolvale";
}

std::optional<fs::path> DataFolders::persistentFile(std::string_view name) const {
    return join(persistent_, name);
}

std::optional<fs::path> DataFolders::join(const fs::path& folder, std::string_view name) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    fs::path out = folder;
    size_t start = 0;
    // Walks the components between slashes. The last one has no slash after it, so its end becomes
    // name.size() and the next start lies past the end, which stops the loop. "a//b/./c" appends
    // a, b and c, because empty and "." parts are skipped.
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) slash = name.size();
        std::string_view part = name.substr(start, slash - start);
        // Only a whole ".." component is refused; a name such as "a..b" is an ordinary one.
        if (part == ".." || part.find('\0') != std::string_view::npos ||
            part.find('\\') != std::string_view::npos)
            return std::nullopt;
        if (!part.empty() && part != ".") out /= std::string(part);
        start = slash + 1;
    }
    if (out == folder) return std::nullopt; // only "." and slashes: names nothing
    return out;
}

std::string DataFolders::writeWhole(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::path folder = file.parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) return "cannot make the folder " + folder.string() + ": " + ec.message();

    // A hidden name beside the file, so the rename stays within one file system.
    std::string hidden = file.filename().string();
    // "img0.png" becomes ".img0.png.XXXXXX". mkstemp then overwrites the six X's in `temp` itself,
    // so afterwards `temp` holds the real name for the rename or the unlink.
    hidden.insert(hidden.begin(), '.');
    hidden += ".XXXXXX";
    std::string temp = (folder / hidden).string();
    int fd = mkstemp(temp.data());
    if (fd < 0) return "cannot write into " + folder.string() + ": " + std::strerror(errno);
    auto fail = [&](const std::string& what) {
        // Copied first, because close and unlink may change errno.
        std::string reason = std::strerror(errno);
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return what + " " + file.string() + ": " + reason;
    };
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes, so the pointer and the remaining count advance
        // by what was written.
        ssize_t n = write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write");
        p += n;
        left -= size_t(n);
    }
    // Flushed before the rename, so a crash leaves the old file or the new one, never a torn one.
    if (fsync(fd) != 0) return fail("cannot flush");
    if (close(fd) != 0) {
        // Marks the descriptor as gone, so that fail() does not close it a second time; the number
        // could by then belong to another file.
        fd = -1;
        return fail("cannot close");
    }
    fd = -1;
    if (rename(temp.c_str(), file.c_str()) != 0) return fail("cannot replace");
    return {};
}

int DataFolders::removeStaleTemporaries(const fs::path& folder) {
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // writeWhole's names: a dot, the file's own name, a dot and six characters from mkstemp.
        const bool temporary = name.size() > 9 && name[0] == '.' && name[name.size() - 7] == '.' &&
                               std::all_of(name.end() - 6, name.end(), [](char c) {
                                   return std::isalnum(static_cast<unsigned char>(c));
                               });
        // Kept apart from `ec`, which the loop condition tests: an entry that cannot be checked or
        // removed is passed over without ending the scan.
        std::error_code kind;
        if (temporary && it->is_regular_file(kind) && fs::remove(it->path(), kind)) ++removed;
    }
    return removed;
}

std::optional<std::string> DataFolders::readWhole(const fs::path& file, size_t maxBytes) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    // Checks the opened descriptor and not the path, so the file tested is the one that is read.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= maxBytes) {
        std::string data;
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            // The limit is tested again here because the file may grow after fstat.
            if (n < 0 || data.size() + size_t(n) > maxBytes) break;
            if (n == 0) {
                // The result is set only at end of file, so a read error or an oversized file
                // leaves it empty and no partial content gets out.
                out = std::move(data);
                break;
            }
            data.append(buffer, size_t(n));
        }
    }
    close(fd);
    return out;
}

} // namespace eng
