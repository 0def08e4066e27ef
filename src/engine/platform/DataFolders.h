#pragma once
// The game's two folders and safe whole-file access to them:
//  - the persistent data folder, writable and kept between runs (settable; by default per user:
//    $XDG_DATA_HOME/woolvale, else ~/.local/share/woolvale);
//  - the application data folder, the content root's assets/, which the game only reads.
// Names the game builds ("MoreAps/img0.png") are joined with join(), which refuses anything that could
// leave the folder, and files are replaced whole, so an interrupted write never leaves half a file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Engine;

class DataFolders {
public:
    // The engine's folders, made on first use; the application folder is the content root's assets/.
    static DataFolders& of(Engine& engine);

    explicit DataFolders(std::filesystem::path application = {});

    // The persistent data folder (absolute). It is created when something is written into it.
    const std::filesystem::path& persistent() const { return persistent_; }
    // Replaces it (`woolvale play --data-dir`); a relative folder is taken from the working folder.
    void setPersistent(const std::filesystem::path& folder);
    // $XDG_DATA_HOME/woolvale when that variable holds an absolute path, else $HOME/.local/share/woolvale
    // (the home folder from the user database when HOME is unset).
    static std::filesystem::path defaultPersistent();

    // The read-only application data folder; empty when the engine has no content root.
    const std::filesystem::path& application() const { return application_; }

    // persistent() / name; nullopt when join refuses the name.
    std::optional<std::filesystem::path> persistentFile(std::string_view name) const;

    // `folder` / `name` for a relative name made of ordinary components separated by '/'; nullopt when
    // the name is empty, absolute, or holds a ".." component, a NUL or a backslash.
    static std::optional<std::filesystem::path> join(const std::filesystem::path& folder,
                                                     std::string_view name);

    // Replaces `file` with `bytes` through a temporary file in the same folder, flushed to disk and
    // renamed into place; makes missing folders. Returns "" or the error (the old file is then intact).
    static std::string writeWhole(const std::filesystem::path& file, std::string_view bytes);
    // Removes the temporary files that writeWhole leaves in `folder` when the process is killed between
    // writing and renaming (".NAME.XXXXXX"). Call it where no other write into the folder can be under
    // way (at start). Returns how many were removed.
    static int removeStaleTemporaries(const std::filesystem::path& folder);
    // The whole content of a regular file of at most `maxBytes`; nullopt when missing, unreadable,
    // not a regular file or larger.
    static std::optional<std::string> readWhole(const std::filesystem::path& file,
                                                size_t maxBytes = size_t(64) << 20);

private:
    std::filesystem::path persistent_;
    std::filesystem::path application_;
};

} // namespace eng
