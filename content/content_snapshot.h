#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// One file of a snapshot: its name relative to the data folder, its size and SHA-256 (hex).
struct SnapshotFile {
    std::string Name;
    std::uint64_t Size = 0;
    std::string Sha256;
};

// The index of a snapshot, as text lines after a version line:
//   orvane-snapshot 1
//   space orvanedemo01
//   locale nb-NO                      (empty for the space's default locale)
//   updatedAt 2024-04-02T16:40:00.000Z
//   file manifest.txt 5120 <sha256>
struct SnapshotIndex {
    static constexpr std::string_view FILE_NAME = "index.txt";
    // The writer and the reader agree on this: a line of about 150 bytes a file, two files an image,
    // so room for a gallery of some 100,000 images.
    static constexpr std::size_t MAX_BYTES = 32u * 1024u * 1024u;
    // The most bytes the line of a file of this name takes.
    static std::size_t LineBytes(std::string_view name);

    std::string Space;
    std::string Locale;
    std::string NewestUpdatedAt;
    std::vector<SnapshotFile> Files;

    std::string Serialise() const;
    // None, with the reason, for anything but a whole, well-formed index of at most MAX_BYTES whose
    // file names are ones a data folder holds (a manifest file, or an image cache file named by its
    // hash), each named once.
    static std::optional<SnapshotIndex> Parse(std::string_view text, std::string& problem);
};

// A content snapshot: the files of one content load (both manifests as the service sent them, and
// the gallery's images in the image cache's own form) with their index. `orvane --snapshot DIR`
// writes one; a first start seeds its data folder from one, so the app has its content before it
// has a network.
class ContentSnapshot {
public:
    static constexpr std::string_view IMAGE_CACHE_FOLDER = "ImageCache";

    enum class Seeding { Seeded, CacheThere, NoSnapshot, Damaged, OtherSpace, OtherLocale };
    static std::string_view SeedingText(Seeding seeding);

    // Copies `files` (names relative to `dataFolder`) into `dir` and writes their index there, with
    // the space, locale and newest updatedAt of `index`. Answers why it could not.
    static std::optional<std::string> Write(const std::filesystem::path& dataFolder, const std::vector<std::string>& files,
        SnapshotIndex index, const std::filesystem::path& dir);

    // When the data folder holds neither `manifestFile` nor `galleryManifestFile` (names such as
    // "manifest.txt"), copies the snapshot's files into it, each written atomically and none over a
    // file already there. A snapshot that names any other file than those two and image cache files
    // is damaged; files are streamed, never held whole in memory. A snapshot of another space or locale, or one whose files do not match its
    // index, is left alone (the last with a warning); nothing is copied until every file has matched.
    // Where a seed puts the manifests (`data`) and the image cache's files (`cache`, the folder that
    // holds ImageCache); one folder for both unless the desktop keeps caches apart.
    struct SeedFolders {
        SeedFolders(std::filesystem::path dataFolder)
            : data(dataFolder)
            , cache(std::move(dataFolder))
        {
        }
        SeedFolders(std::filesystem::path dataFolder, std::filesystem::path cacheFolder)
            : data(std::move(dataFolder))
            , cache(std::move(cacheFolder))
        {
        }
        std::filesystem::path data;
        std::filesystem::path cache;
    };
    static Seeding Seed(const std::filesystem::path& snapshot, const SeedFolders& folders,
        std::string_view manifestFile, std::string_view galleryManifestFile, const std::string& space, const std::string& locale);

    // The newest sys.updatedAt anywhere in a manifest body; empty when it has none or is not JSON.
    static std::string NewestUpdatedAt(std::string_view manifest);

    static std::string Sha256Hex(std::string_view bytes);
};

}
