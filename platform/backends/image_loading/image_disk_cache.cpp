/*
 * Keeps each downloaded image as a pair of files, data and metadata, and serves it back only when
 * the address, size and hash in the metadata agree with what was asked and read. Lookups, stores,
 * touches and removals take the mutex once and then call underscore helpers that expect it to be
 * held, since the mutex is not recursive. A pair that fails a lookup's checks is deleted on the
 * spot, so const lookups can change the folder too. A store writes temporary files, renames them
 * into place, updates the picture index if it was built, then trims the folder to its limit.
 */
#include "platform/backends/image_loading/image_disk_cache.h"

#include "platform/backends/image_loading/image_cache_metadata.h"
#include "platform/backends/image_loading/image_size_choice.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <limits>
#include <random>
#include <tuple>

namespace orvane {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view DATA_EXTENSION = ".img";
constexpr std::string_view METADATA_EXTENSION = ".meta";
constexpr std::string_view TEMPORARY_MARK = ".tmp.";
// Metadata is a few hundred bytes; anything far larger is not ours.
constexpr std::uintmax_t MAX_METADATA_BYTES = 64 * 1024;

// Header values and addresses are written one per line.
bool FitsOnOneLine(std::string_view text)
{
    // The explicit length of 3 keeps the NUL in the searched set; a plain conversion from the
    // literal would stop at it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Through the app's one safe read: a FIFO, a device or a file larger than what the cache could
// have stored there is a miss, never a wait or a memory flood.
FileStatus ReadCacheFile(const fs::path& path, std::uintmax_t maxBytes, std::string& text)
{
    // Clamped first, so a limit wider than size_t becomes the largest size_t instead of wrapping
    // to a small number.
    const auto cap = static_cast<std::size_t>(std::min<std::uintmax_t>(maxBytes, std::numeric_limits<std::size_t>::max()));
    return AtomicFile::Read(path.string(), text, cap);
}

std::optional<std::string> ReadCacheFile(const fs::path& path, std::uintmax_t maxBytes)
{
    std::string text;
    if (!ReadCacheFile(path, maxBytes, text))
        return std::nullopt;
    return text;
}

fs::path TemporaryPathFor(const fs::path& target)
{
    // The random start makes it unlikely that two processes sharing a folder choose the same name,
    // and the atomic increment keeps names apart between threads. With the counter at 7, "ab.img"
    // gives "ab.img.tmp.7".
    static std::atomic<std::uint64_t> counter { std::random_device {}() };
    auto name = target.filename().string();
    name += TEMPORARY_MARK;
    name += std::to_string(counter.fetch_add(1));
    return target.parent_path() / name;
}

bool WriteTemporary(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Flushing before the stream is tested brings a late write error, such as a full disk, into
    // the result; the destructor's own flush could not report it.
    out.flush();
    return bool(out);
}

}

std::vector<std::pair<std::string, std::string>> CachedImage::ValidationHeaders() const
{
    std::vector<std::pair<std::string, std::string>> headers;
    if (!etag.empty())
        headers.emplace_back("If-None-Match", etag);
    if (!lastModified.empty())
        headers.emplace_back("If-Modified-Since", lastModified);
    return headers;
}

std::unique_ptr<ImageDiskCache> ImageDiskCache::Open(ImageDiskCacheOptions options)
{
    std::error_code error;
    fs::create_directories(options.folder, error);
    // The second test catches a path that exists but is no folder. `error` may be clear in that
    // case, hence the separate text in the warning.
    if (error || !fs::is_directory(options.folder, error)) {
        DebugLog::Warning("Image cache: cannot use the folder " + options.folder.string() + " ("
            + (error ? error.message() : "not a folder") + "); images are downloaded every time");
        return nullptr;
    }
    for (fs::directory_iterator it(options.folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().find(TEMPORARY_MARK) != std::string::npos) {
            // Kept apart from `error`, which the loop condition tests: one file that cannot be
            // removed must not end the sweep.
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    // Filled in before construction, so that _Now can call the clock without testing it.
    if (!options.now)
        options.now = [] { return std::chrono::system_clock::now(); };
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<ImageDiskCache>(new ImageDiskCache(std::move(options)));
}

ImageDiskCache::ImageDiskCache(ImageDiskCacheOptions options)
    : _Options(std::move(options))
{
}

std::string ImageDiskCache::FileNameFor(std::string_view url) { return ImageCacheMetadata::Sha256Hex(url); }

std::vector<std::string> ImageDiskCache::FilesFor(std::string_view url)
{
    const std::string stem = std::string(FOLDER_NAME) + "/" + FileNameFor(url);
    return { stem + std::string(DATA_EXTENSION), stem + std::string(METADATA_EXTENSION) };
}

fs::path ImageDiskCache::_DataPath(const std::string& name) const
{
    return _Options.folder / (name + std::string(DATA_EXTENSION));
}

fs::path ImageDiskCache::_MetadataPath(const std::string& name) const
{
    return _Options.folder / (name + std::string(METADATA_EXTENSION));
}

std::chrono::system_clock::time_point ImageDiskCache::_Now() const { return _Options.now(); }

void ImageDiskCache::_RemoveFiles(const std::string& name) const
{
    std::error_code ignored;
    // Metadata goes first: if the process stops between the two removals, what remains is a data
    // file alone, which is a miss and is cleared by a later scan in _EnforceFileLimit.
    fs::remove(_MetadataPath(name), ignored);
    fs::remove(_DataPath(name), ignored);
}

std::optional<ImageCacheMetadata> ImageDiskCache::_ReadMetadata(const std::string& name, std::string_view url) const
{
    const auto path = _MetadataPath(name);
    std::error_code error;
    // Absent metadata is the ordinary miss and gives no warning. A file that exists but cannot be
    // read, does not parse or names another address is reported below and removed with its data.
    if (!fs::exists(path, error))
        return std::nullopt;
    const auto text = ReadCacheFile(path, MAX_METADATA_BYTES);
    auto metadata = text ? ImageCacheMetadata::Parse(*text) : std::nullopt;
    if (!metadata || metadata->url != url) {
        DebugLog::Warning("Image cache: damaged metadata in " + path.filename().string() + "; treated as a miss");
        _RemoveFiles(name);
        return std::nullopt;
    }
    return metadata;
}

std::optional<CachedImage> ImageDiskCache::Lookup(
    std::string_view url, std::optional<std::chrono::seconds> maxAge) const
{
    std::lock_guard lock(_Mutex);
    return _Lookup(url, maxAge);
}

bool ImageDiskCache::Holds(std::string_view url) const
{
    std::lock_guard lock(_Mutex);
    return _Holds(url);
}

std::optional<CachedImage> ImageDiskCache::LookupNearestSize(
    std::string_view url, std::optional<std::chrono::seconds> maxAge) const
{
    std::lock_guard lock(_Mutex);
    // A damaged candidate is deleted by _Lookup and the loop goes on to the next one. A stale copy
    // ends the search just as a fresh one does: nearness of size decides, not age.
    for (const auto& address : _SizesOf(url))
        if (auto image = _Lookup(address, maxAge))
            return image;
    return std::nullopt;
}

bool ImageDiskCache::HoldsAnySize(std::string_view url) const
{
    std::lock_guard lock(_Mutex);
    const auto sizes = _SizesOf(url);
    return std::any_of(sizes.begin(), sizes.end(), [this](const std::string& address) { return _Holds(address); });
}

std::vector<std::string> ImageDiskCache::_SizesOf(std::string_view url) const
{
    // The flag is set and tested in one step, so only the first call walks the folder. From then
    // on Store adds the new addresses.
    if (!std::exchange(_PicturesRead, true)) {
        std::error_code error;
        for (fs::directory_iterator it(_Options.folder, error), end; !error && it != end; it.increment(error)) {
            const auto& path = it->path();
            if (path.extension() != METADATA_EXTENSION || !ImageCacheMetadata::IsHashName(path.stem().string()))
                continue;
            // An address is indexed only when it hashes to the file's own stem, because a lookup
            // computes the name from the address and would not find the copy under another one.
            const auto text = ReadCacheFile(path, MAX_METADATA_BYTES);
            // Damaged metadata is left to the lookup of its own address, which reports it.
            if (auto metadata = text ? ImageCacheMetadata::Parse(*text) : std::nullopt; metadata && FileNameFor(metadata->url) == path.stem().string())
                _AddressesByPicture[ImageSizeChoice::PictureOf(metadata->url)].insert(metadata->url);
        }
    }
    // The asked address is put in even when the index has it too; Ranked drops the duplicate. The
    // list is therefore never empty, and the asked address gets its turn even if the index does
    // not know it.
    std::vector<std::string> held { std::string(url) };
    if (auto found = _AddressesByPicture.find(ImageSizeChoice::PictureOf(url)); found != _AddressesByPicture.end())
        held.insert(held.end(), found->second.begin(), found->second.end());
    return ImageSizeChoice::Ranked(url, std::move(held));
}

std::optional<CachedImage> ImageDiskCache::_Lookup(
    std::string_view url, std::optional<std::chrono::seconds> maxAge) const
{
    const auto name = FileNameFor(url);
    auto metadata = _ReadMetadata(name, url);
    if (!metadata)
        return std::nullopt;
    // Never more than the metadata recorded, nor more than an image may be.
    std::string bytes;
    const auto read = ReadCacheFile(_DataPath(name), std::min<std::uintmax_t>(metadata->size, _Options.maxImageBytes), bytes);
    // The cheap tests come first: with 1000 bytes recorded and 900 read, the copy is refused
    // without hashing.
    if (!read || bytes.size() != metadata->size || ImageCacheMetadata::Sha256Hex(bytes) != metadata->sha256) {
        DebugLog::Warning("Image cache: " + name + std::string(DATA_EXTENSION)
            + (read ? " does not match its metadata"
                    : read.Failure == FileFailure::Missing ? " is missing" : " cannot be used (" + read.Detail + ")")
            + "; treated as a miss");
        // Once the pair is gone, the next lookup is a plain miss without a second warning.
        _RemoveFiles(name);
        return std::nullopt;
    }
    CachedImage image;
    image.url = std::move(metadata->url);
    image.bytes = std::move(bytes);
    image.storedAt = std::chrono::system_clock::time_point(std::chrono::seconds(metadata->storedSeconds));
    // Rounding down, not toward zero, matters when the clock was set back: half a second before
    // storedAt gives -1, which counts as stale, where truncation would give 0 and pass as fresh.
    image.age = std::chrono::floor<std::chrono::seconds>(_Now() - image.storedAt);
    // The upper bound is exclusive: with a maximum of 60 seconds, an age of 59 is fresh and 60 is
    // stale. A maximum of zero makes every copy stale.
    image.isFresh = image.age >= std::chrono::seconds(0) && image.age < maxAge.value_or(_Options.maxAge);
    image.etag = std::move(metadata->etag);
    image.lastModified = std::move(metadata->lastModified);
    return image;
}

bool ImageDiskCache::_Holds(std::string_view url) const
{
    const auto name = FileNameFor(url);
    auto metadata = _ReadMetadata(name, url);
    std::error_code error;
    // file_size returns the largest uintmax_t on failure, so `error` is tested after the call. A
    // wrong size only answers false here; the files stay until a lookup removes them.
    return metadata && fs::file_size(_DataPath(name), error) == metadata->size && !error;
}

bool ImageDiskCache::Store(
    std::string_view url, std::string_view bytes, std::string_view etag, std::string_view lastModified)
{
    // The address becomes a line of the metadata, where a line break would upset the format.
    // Nothing shared is touched yet, so the check needs no lock.
    if (url.empty() || !FitsOnOneLine(url)) {
        DebugLog::Warning("Image cache: an address with line breaks is not stored");
        return false;
    }
    std::lock_guard lock(_Mutex);
    const auto name = FileNameFor(url);
    ImageCacheMetadata metadata;
    metadata.url = url;
    metadata.storedSeconds = std::chrono::floor<std::chrono::seconds>(_Now().time_since_epoch()).count();
    metadata.size = bytes.size();
    metadata.sha256 = ImageCacheMetadata::Sha256Hex(bytes);
    // A bad validator costs only itself: its field stays empty, the image is still stored, and
    // ValidationHeaders later leaves that header out.
    for (auto [value, field] :
        { std::pair { etag, &metadata.etag }, std::pair { lastModified, &metadata.lastModified } }) {
        if (FitsOnOneLine(value))
            *field = value;
        else
            DebugLog::Warning("Image cache: a validator with line breaks is dropped for " + name);
    }

    // Both files are written in full before either replaces the old copy, so a full disk leaves
    // the old copy untouched.
    const auto dataPath = _DataPath(name);
    const auto metadataPath = _MetadataPath(name);
    const auto dataTemporary = TemporaryPathFor(dataPath);
    const auto metadataTemporary = TemporaryPathFor(metadataPath);
    std::error_code error;
    const bool written
        = WriteTemporary(dataTemporary, bytes) && WriteTemporary(metadataTemporary, metadata.Serialize());
    if (written) {
        // The metadata is renamed only after the data rename succeeded, so new metadata is not put
        // beside old data.
        fs::rename(dataTemporary, dataPath, error);
        if (!error)
            fs::rename(metadataTemporary, metadataPath, error);
    }
    if (!written || error) {
        DebugLog::Warning("Image cache: could not store " + name + " in " + _Options.folder.string()
            + (error ? " (" + error.message() + ")" : std::string()));
        std::error_code ignored;
        fs::remove(dataTemporary, ignored);
        fs::remove(metadataTemporary, ignored);
        return false;
    }
    // Before the index is built nothing needs adding, since the first _SizesOf will read this pair
    // from the folder.
    if (_PicturesRead)
        _AddressesByPicture[ImageSizeChoice::PictureOf(url)].emplace(url);
    // Runs after both renames so that a scan counts the new pair. The name is passed along to
    // spare the new copy even when a clock set back makes it look the oldest.
    _EnforceFileLimit(name);
    return true;
}

bool ImageDiskCache::_WriteMetadata(const std::string& name, const ImageCacheMetadata& metadata)
{
    const auto path = _MetadataPath(name);
    const auto temporary = TemporaryPathFor(path);
    // A failed write yields no error code of its own, so io_error stands in and one check below
    // covers both the write and the rename.
    std::error_code error;
    if (WriteTemporary(temporary, metadata.Serialize()))
        fs::rename(temporary, path, error);
    else
        error = std::make_error_code(std::errc::io_error);
    if (error) {
        DebugLog::Warning("Image cache: could not update " + path.filename().string() + " (" + error.message() + ")");
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
}

bool ImageDiskCache::Touch(std::string_view url, std::string_view etag, std::string_view lastModified)
{
    std::lock_guard lock(_Mutex);
    const auto name = FileNameFor(url);
    auto metadata = _ReadMetadata(name, url);
    if (!metadata)
        return false;
    // Restarts the age and also moves the copy to the back of the removal order, which sorts by
    // this number.
    metadata->storedSeconds = std::chrono::floor<std::chrono::seconds>(_Now().time_since_epoch()).count();
    if (!etag.empty() && FitsOnOneLine(etag))
        metadata->etag = etag;
    if (!lastModified.empty() && FitsOnOneLine(lastModified))
        metadata->lastModified = lastModified;
    return _WriteMetadata(name, *metadata);
}

void ImageDiskCache::Remove(std::string_view url)
{
    std::lock_guard lock(_Mutex);
    _RemoveFiles(FileNameFor(url));
}

void ImageDiskCache::_EnforceFileLimit(const std::string& keep)
{
    // A scan reads the whole folder, which a gallery of a thousand pictures makes slow; between
    // scans the folder can only have grown by the stores since, so it is read again only when
    // those could pass the limit (and now and then for the leftovers of an interrupted store).
    ++_StoresSinceScan;
    // With a limit of 500 and 480 found at the last scan, 20 stores pass without a scan and the
    // 21st triggers one. Overwriting an existing address counts as well, so the sum can overstate
    // the growth and scan early.
    if (_Scanned && _FilesAtScan + _StoresSinceScan <= _Options.maxFilesPerFolder && _StoresSinceScan < RESCAN_EVERY)
        return;
    _Scanned = true;
    _StoresSinceScan = 0;
    struct Entry {
        std::int64_t storedSeconds;
        std::string name;
    };
    std::vector<std::string> names;
    std::vector<std::string> dataOnly;
    std::error_code error;
    for (fs::directory_iterator it(_Options.folder, error), end; !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        const auto stem = path.stem().string();
        if (!ImageCacheMetadata::IsHashName(stem))
            continue;
        if (path.extension() == METADATA_EXTENSION) {
            names.push_back(stem);
        } else if (path.extension() == DATA_EXTENSION) {
            // A failed existence test is not taken as absence; otherwise a passing error could
            // delete the data of a good pair.
            std::error_code existsError;
            if (!fs::exists(_MetadataPath(stem), existsError) && !existsError)
                dataOnly.push_back(stem);
        }
    }
    // A data file without metadata is never served; it only takes room.
    for (const auto& name : dataOnly)
        _RemoveFiles(name);
    // The trim below is meant to bring the count down to the limit, so 503 found is remembered as
    // 500.
    _FilesAtScan = std::min(names.size(), _Options.maxFilesPerFolder);
    if (names.size() <= _Options.maxFilesPerFolder)
        return;

    std::vector<Entry> entries;
    // The kept name is no candidate for removal but still counts in names.size(), and so in the
    // excess.
    for (const auto& name : names) {
        if (name == keep)
            continue;
        const auto text = ReadCacheFile(_MetadataPath(name), MAX_METADATA_BYTES);
        const auto metadata = text ? ImageCacheMetadata::Parse(*text) : std::nullopt;
        // Unreadable metadata goes first: it could never be served.
        entries.push_back({ metadata ? metadata->storedSeconds : std::numeric_limits<std::int64_t>::min(), name });
    }
    // Equal seconds are settled by name, which gives copies stored within the same second a
    // definite order.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.storedSeconds, a.name) < std::tie(b.storedSeconds, b.name);
    });
    // With 503 pairs and a limit of 500, the three oldest go. The second bound in the loop matters
    // for a limit of 0: the excess then includes the kept pair, which has no entry.
    const auto excess = names.size() - _Options.maxFilesPerFolder;
    for (std::size_t i = 0; i < excess && i < entries.size(); ++i)
        _RemoveFiles(entries[i].name);
}

}
