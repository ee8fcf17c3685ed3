#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <set>
#include <utility>
#include <vector>

namespace orvane {

struct ImageCacheMetadata;

// One image as the cache holds it.
struct CachedImage {
    // The address it was stored under: the one asked, or another size of the same picture.
    std::string url;
    std::string bytes;
    // When it was downloaded or last confirmed by the server (Touch), by the cache's clock.
    std::chrono::system_clock::time_point storedAt;
    // Now minus storedAt; negative when the clock has been set back since.
    std::chrono::seconds age { 0 };
    // Younger than the maximum age: serve it without asking the network. A stored time ahead of
    // the clock (the clock was set back) counts as stale, so the server is asked again.
    bool isFresh = false;
    // The validators the server sent with it; either may be empty.
    std::string etag;
    std::string lastModified;

    // If-None-Match / If-Modified-Since for a conditional GET of a stale image.
    std::vector<std::pair<std::string, std::string>> ValidationHeaders() const;
};

struct ImageDiskCacheOptions {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::chrono::seconds DEFAULT_MAX_AGE { 7 * 24 * 60 * 60 };
    static constexpr std::size_t DEFAULT_MAX_FILES_PER_FOLDER = 500;
    // As much as a download may bring (ImageBatchSettings::DEFAULT_MAX_IMAGE_BYTES).
    static constexpr std::size_t DEFAULT_MAX_IMAGE_BYTES = 32u * 1024u * 1024u;

    // Usually ImageDiskCache::FolderIn(data folder). Created when missing.
    std::filesystem::path folder;
    std::chrono::seconds maxAge = DEFAULT_MAX_AGE;
    // Images kept at most (each is a data file and its metadata); past this the images stored
    // or confirmed longest ago are removed.
    std::size_t maxFilesPerFolder = DEFAULT_MAX_FILES_PER_FOLDER;
    // The largest data file read back; a larger one (or one larger than its metadata records) is a
    // miss without being read.
    std::size_t maxImageBytes = DEFAULT_MAX_IMAGE_BYTES;
    // Wall time by default; tests give their own.
    Clock now;
};

// The gallery's image cache on disk. An address becomes a file name only as the hex SHA-256 of
// the address ("<hash>.img" with its metadata in "<hash>.meta"), so nothing an address holds
// ("../", "/", "%00") can reach a path. Every write goes to a temporary file in the same folder and
// is renamed into place; the metadata records the data's size and SHA-256, so a data file and
// metadata that do not belong together (a crash between the two renames, a damaged disk) are a
// miss, never wrong bytes. All operations are safe from any thread.
class ImageDiskCache {
public:
    static constexpr std::string_view FOLDER_NAME = "ImageCache";
    static std::filesystem::path FolderIn(const std::filesystem::path& dataFolder) { return dataFolder / FOLDER_NAME; }

    // Null, with a warning, when the folder cannot be created; the app then downloads every image.
    // Removes temporary files that an interrupted write left behind.
    static std::unique_ptr<ImageDiskCache> Open(ImageDiskCacheOptions options);

    // The image stored for `url`, fresh or stale; none when there is none or its files are damaged
    // (a warning, and the damaged files are removed). `maxAge` overrides the cache's own for this
    // lookup (a batch's "longest time to keep a cached file").
    std::optional<CachedImage> Lookup(std::string_view url, std::optional<std::chrono::seconds> maxAge = {}) const;

    // Whether a copy for `url` is stored, fresh or stale: its metadata reads and its data file has
    // the recorded size. Cheaper than Lookup (the bytes are not read or hashed), so a damaged copy
    // that still has its size passes here and is a miss at its Lookup.
    bool Holds(std::string_view url) const;

    // The same for the picture `url` shows at any size the cache holds (ImageSizeChoice): the
    // copy nearest the size asked, the next one where a copy is damaged; `url`'s own copy counts.
    // Which addresses show the picture is learnt from one read of every metadata file, then kept
    // up by the stores.
    std::optional<CachedImage> LookupNearestSize(std::string_view url, std::optional<std::chrono::seconds> maxAge = {}) const;
    bool HoldsAnySize(std::string_view url) const;

    // Stores the downloaded bytes with the server's validators. False, with a warning, when the
    // files cannot be written; the previous copy then stays as it was.
    bool Store(
        std::string_view url, std::string_view bytes, std::string_view etag = {}, std::string_view lastModified = {});

    // After a 304 Not Modified: the stored image counts as new from now. Validators that the 304
    // carries replace the stored ones; empty ones keep them. False when nothing is stored.
    bool Touch(std::string_view url, std::string_view etag = {}, std::string_view lastModified = {});

    void Remove(std::string_view url);

    // The hex SHA-256 of the address: the stem of both file names.
    static std::string FileNameFor(std::string_view url);
    // The data file and the metadata of `url`, named relative to the folder that holds the cache's
    // folder: "ImageCache/<hash>.img" and "ImageCache/<hash>.meta".
    static std::vector<std::string> FilesFor(std::string_view url);

    const std::filesystem::path& Folder() const { return _Options.folder; }
    std::chrono::seconds MaxAge() const { return _Options.maxAge; }

private:
    explicit ImageDiskCache(ImageDiskCacheOptions options);

    std::filesystem::path _DataPath(const std::string& name) const;
    std::filesystem::path _MetadataPath(const std::string& name) const;
    std::optional<CachedImage> _Lookup(std::string_view url, std::optional<std::chrono::seconds> maxAge) const;
    bool _Holds(std::string_view url) const;
    // The stored addresses of `url`'s picture, best first for its size (guarded by _Mutex).
    std::vector<std::string> _SizesOf(std::string_view url) const;
    std::optional<ImageCacheMetadata> _ReadMetadata(const std::string& name, std::string_view url) const;
    bool _WriteMetadata(const std::string& name, const ImageCacheMetadata& metadata);
    void _RemoveFiles(const std::string& name) const;
    void _EnforceFileLimit(const std::string& keep);
    std::chrono::system_clock::time_point _Now() const;

    ImageDiskCacheOptions _Options;
    mutable std::mutex _Mutex;
    // What the last scan of the folder found, and the stores since (guarded by _Mutex).
    static constexpr std::size_t RESCAN_EVERY = 256;
    bool _Scanned = false;
    std::size_t _FilesAtScan = 0;
    std::size_t _StoresSinceScan = 0;
    // Stored addresses by the picture they show, once read (guarded by _Mutex). An address whose
    // copy has gone since is a miss at its lookup.
    mutable bool _PicturesRead = false;
    mutable std::unordered_map<std::string, std::set<std::string>> _AddressesByPicture;
};

}
