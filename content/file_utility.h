#pragma once

// FileFailure and FileStatus come with the shared whole-file write.
#include "platform/core/atomic_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

class FileWriter;

struct FileText {
    FileStatus Status;
    std::string Text;

    bool Ok() const { return Status.Ok(); }
    explicit operator bool() const { return Ok(); }
};

// The data folder and the whole-file reads and writes of the content service's cache files. The
// reads are static; the data folder and the writer that keeps the writes in order are the scene's,
// handed down to the content controller and the model.
class FileUtility {
public:
    // The cache files, appended directly to the data folder's path.
    static constexpr std::string_view MANIFEST_FILE = "/manifest.txt";
    static constexpr std::string_view GALLERY_MANIFEST_FILE = "/galleryManifest.txt";
    static constexpr std::string_view IMAGE_VERSION_FILE = "/imageVersion.txt";
    // The largest cache file read back: many times the largest gallery the service pages out,
    // small enough that a file that is no cache of ours never fills memory.
    static constexpr std::size_t MAX_CACHE_FILE_BYTES = 64u * 1024u * 1024u;

    // The application data folder of the desktop ($XDG_DATA_HOME/Orvane, by default
    // ~/.local/share/Orvane), without a trailing separator.
    static std::string DefaultDataFolderPath();

    // Files in `dataFolder` (trailing separators dropped; empty: the default), written by `writer`.
    FileUtility(std::string dataFolder, FileWriter& writer);

    // The data folder, without a trailing separator. It need not exist yet: the first write creates it.
    const std::string& GetDataFolderPath() const { return _DataFolder; }
    // The folder that holds the image cache (its ImageCache folder): the data folder unless the
    // desktop keeps caches elsewhere.
    const std::string& GetCacheFolderPath() const { return _CacheFolder.empty() ? _DataFolder : _CacheFolder; }
    void SetCacheFolderPath(std::string folder) { _CacheFolder = std::move(folder); }

    // Writes `data` as the whole content of `path` off the main thread and returns at once. Writes
    // land in the order they were asked for, so the last save of a path is what it holds. The write
    // goes to a temporary file in the same folder, is flushed to the disk and then renamed over
    // `path`, so a reader (or the next start after a crash) sees the old content or the new, never a
    // part. Missing folders are created. A failed write is logged as a warning (on the main thread,
    // when its result comes back); the caller learns nothing back.
    void SaveFile(std::string path, std::string data);
    // Blocks until every write asked so far has finished (their warnings come with the next drain
    // of the main-thread queue).
    void WaitForPendingWrites();

    static bool FileExists(const std::string& path);
    // The whole text of the file, read on the calling thread. Only a regular file of at most
    // `maxBytes` is read (FileFailure::NotRegular, FileFailure::TooLarge otherwise).
    static FileText LoadJSON(const std::string& path, std::size_t maxBytes = MAX_CACHE_FILE_BYTES);
    static FileStatus DeleteFile(const std::string& path);

private:
    std::string _DataFolder;
    std::string _CacheFolder;
    FileWriter& _Writer;
};

}
