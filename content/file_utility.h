#pragma once

// FileFailure and FileStatus come with the shared whole-file write.
#include "platform/core/atomic_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

struct FileText {
    FileStatus Status;
    std::string Text;

    bool Ok() const { return Status.Ok(); }
    explicit operator bool() const { return Ok(); }
};

// The data folder and the whole-file reads and writes of the content service's cache files.
// Every operation is static; the only state is the data folder's location and the writes in flight.
class FileUtility {
public:
    // The cache files, appended directly to the data folder's path.
    static constexpr std::string_view MANIFEST_FILE = "/manifest.txt";
    static constexpr std::string_view GALLERY_MANIFEST_FILE = "/galleryManifest.txt";
    static constexpr std::string_view IMAGE_VERSION_FILE = "/imageVersion.txt";
    // The largest cache file read back: many times the largest gallery the service pages out,
    // small enough that a file that is no cache of ours never fills memory.
    static constexpr std::size_t MAX_CACHE_FILE_BYTES = 64u * 1024u * 1024u;

    // The data folder, without a trailing separator: the one set with SetDataFolderPath, otherwise
    // the application data folder of the desktop ($XDG_DATA_HOME/Orvane, by default
    // ~/.local/share/Orvane). The folder need not exist yet: the first write creates it.
    static std::string GetDataFolderPath();
    // For tests and the driver's --data-dir; an empty path goes back to the default.
    static void SetDataFolderPath(std::string path);

    // Writes `data` as the whole content of `path` on a background thread of its own and returns at
    // once. The write goes to a temporary file in the same folder, is flushed to the disk and then
    // renamed over `path`, so a reader (or the next start after a crash) sees the old content or the
    // new, never a part. Missing folders are created. A failed write is logged as a warning; the
    // caller learns nothing back.
    static void SaveFile(std::string path, std::string data);
    // Blocks until every write started so far has finished. The app calls it before it exits;
    // writes still running when the process ends normally are waited for all the same.
    static void WaitForPendingWrites();

    static bool FileExists(const std::string& path);
    // The whole text of the file, read on the calling thread. Only a regular file of at most
    // `maxBytes` is read (FileFailure::NotRegular, FileFailure::TooLarge otherwise).
    static FileText LoadJSON(const std::string& path, std::size_t maxBytes = MAX_CACHE_FILE_BYTES);
    static FileStatus DeleteFile(const std::string& path);
};

}
