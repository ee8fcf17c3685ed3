/*
 * Writes a set of cache files with an index of their sizes and hashes, and copies such a set back
 * into a data folder that has no manifest yet. Write checks the names and the index's size, copies
 * the files and writes the index from the digests of the copies. Seed reads the index through
 * Parse, compares space and locale, digests each listed file and only then copies. Write and Parse
 * share IsCacheFileName, so both sides accept the same names.
 */
#include "content/content_snapshot.h"

#include "content/file_utility.h"
#include "content/snapshot_files.h"

#include "platform/core/atomic_file.h"
#include "platform/core/json/json.h"
#include "platform/core/log.h"
#include "platform/core/sha256.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <unordered_set>

namespace orvane {

namespace fs = std::filesystem;

namespace {

// Parse compares the whole first line with this, so changing it makes Seed report existing
// snapshots as damaged.
constexpr std::string_view VERSION_LINE = "orvane-snapshot 1";

// Upper-case digits are refused: Seed compares hashes as text, where case counts.
bool IsHash(std::string_view text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The names a data folder's caches use: no folders but the image cache, nothing that climbs out.
bool IsCacheFileName(std::string_view name)
{
    // No path separator passes, and ".." is refused even inside a name, so "a..b.txt" fails.
    auto plain = [](std::string_view part) {
        return !part.empty() && part.find("..") == std::string_view::npos
            && std::all_of(part.begin(), part.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'; });
    };
    std::string_view folder = ContentSnapshot::IMAGE_CACHE_FOLDER;
    if (name.starts_with(folder) && name.size() > folder.size() && name[folder.size()] == '/') {
        auto file = name.substr(folder.size() + 1);
        // The first dot splits the name, so "<hash>.img.meta" leaves the suffix ".img.meta" and is
        // refused.
        auto dot = file.find('.');
        return dot != std::string_view::npos && IsHash(file.substr(0, dot)) && (file.substr(dot) == ".img" || file.substr(dot) == ".meta");
    }
    return plain(name) && name.ends_with(".txt");
}

// A manifest's dates sit a few levels down (includes, Asset, an asset, sys); a walk that went as deep
// as a hostile body nests would run out of stack long before the body runs out of levels.
constexpr int MAX_DATE_DEPTH = 32;

void Newest(JsonValue value, std::string& newest, int depth = 0)
{
    auto kind = value.Kind();
    // Reaching the depth limit is not a failure: values from depth 32 down are ignored, and dates
    // found above them still count.
    if (!kind || depth >= MAX_DATE_DEPTH)
        return;
    if (*kind == JsonKind::Array) {
        (void)value.ForEachElement([&](JsonValue& element, std::size_t) { Newest(element, newest, depth + 1); });
    } else if (*kind == JsonKind::Object) {
        (void)value.ForEachMember([&](std::string_view name, JsonValue& member) {
            if (name == "updatedAt") {
                // Dates are compared as text, which orders them by time as long as they share one
                // fixed-width form and zone, such as 2024-04-02T16:40:00.000Z.
                if (auto text = member.RawString(); text && *text > newest)
                    newest = std::string(*text);
                return;
            }
            Newest(member, newest, depth + 1);
        });
    }
}

}

std::string_view ContentSnapshot::SeedingText(Seeding seeding)
{
    // With no default label, a compiler can warn when a new enumerator has no text here.
    switch (seeding) {
    case Seeding::Seeded:
        return "seeded";
    case Seeding::CacheThere:
        return "a cache is there";
    case Seeding::NoSnapshot:
        return "no snapshot";
    case Seeding::Damaged:
        return "damaged";
    case Seeding::OtherSpace:
        return "another space";
    case Seeding::OtherLocale:
        return "another locale";
    }
    return "?";
}

std::string ContentSnapshot::Sha256Hex(std::string_view bytes) { return SnapshotFiles::Sha256Hex(bytes); }

// Write calls this before a file's size is known, so the line is counted at its widest:
// "manifest.txt" counts 5 + 12 + 1 + 20 + 1 + 64 + 1 = 104 bytes, though with a size of 5120 it
// takes 88.
std::size_t SnapshotIndex::LineBytes(std::string_view name)
{
    // "file " name " " size (at most 20 digits) " " sha256 "\n"
    return 5 + name.size() + 1 + 20 + 1 + 64 + 1;
}

std::string SnapshotIndex::Serialise() const
{
    // An empty locale still writes "locale " with its trailing space, which Parse's prefix test
    // needs.
    std::string text = std::string(VERSION_LINE) + "\nspace " + Space + "\nlocale " + Locale + "\nupdatedAt " + NewestUpdatedAt + "\n";
    for (const auto& file : Files)
        text += "file " + file.Name + " " + std::to_string(file.Size) + " " + file.Sha256 + "\n";
    return text;
}

std::optional<SnapshotIndex> SnapshotIndex::Parse(std::string_view text, std::string& problem)
{
    std::istringstream lines { std::string(text) };
    std::string line;
    if (!std::getline(lines, line) || line != VERSION_LINE) {
        problem = "not a snapshot index";
        return std::nullopt;
    }
    if (text.size() > MAX_BYTES) {
        problem = "the index is larger than " + std::to_string(MAX_BYTES) + " bytes";
        return std::nullopt;
    }
    SnapshotIndex index;
    std::unordered_set<std::string> names;
    bool sawSpace = false;
    bool sawLocale = false;
    bool sawUpdated = false;
    while (std::getline(lines, line)) {
        // The space, locale and updatedAt lines may come in any order, even between file lines. A
        // second one of a kind falls through to the last branch and is refused.
        if (line.starts_with("space ") && !sawSpace) {
            index.Space = line.substr(6);
            sawSpace = true;
        } else if (line.starts_with("locale ") && !sawLocale) {
            index.Locale = line.substr(7);
            sawLocale = true;
        } else if (line.starts_with("updatedAt ") && !sawUpdated) {
            index.NewestUpdatedAt = line.substr(10);
            sawUpdated = true;
        } else if (line.starts_with("file ")) {
            std::istringstream words(line.substr(5));
            SnapshotFile file;
            std::string rest;
            // Exactly three words are accepted: a missing word, a size that is not a number or a
            // fourth word refuses the whole index, not just this line.
            if (!(words >> file.Name >> file.Size >> file.Sha256) || (words >> rest) || !IsCacheFileName(file.Name) || !IsHash(file.Sha256)) {
                problem = "a file line cannot be read: " + line.substr(0, 200);
                return std::nullopt;
            }
            if (!names.insert(file.Name).second) {
                problem = file.Name + " is listed twice";
                return std::nullopt;
            }
            index.Files.push_back(std::move(file));
        } else {
            // A blank line lands here too; the newline that ends the last line does not make one.
            problem = "a line cannot be read: " + line.substr(0, 200);
            return std::nullopt;
        }
    }
    // Flags rather than tests for empty text, because an empty locale is a valid value.
    if (!sawSpace || !sawLocale || !sawUpdated) {
        problem = "the space, locale or updatedAt line is missing";
        return std::nullopt;
    }
    return index;
}

std::optional<std::string> ContentSnapshot::Write(const fs::path& dataFolder, const std::vector<std::string>& files, SnapshotIndex index,
    const fs::path& dir)
{
    // The caller's index supplies only the space, locale and date; the file list is built here
    // from what is copied.
    index.Files.clear();
    // A snapshot that the reader would refuse is never written: the index's size is known before the
    // first file is copied.
    std::size_t indexBytes = index.Serialise().size();
    for (const auto& name : files) {
        if (!IsCacheFileName(name))
            return "not a cache file name: " + name;
        // An upper bound, so an index that passes the test below also fits once the real sizes are
        // in.
        indexBytes += SnapshotIndex::LineBytes(name);
    }
    if (indexBytes > SnapshotIndex::MAX_BYTES)
        return "the index of " + std::to_string(files.size()) + " files would be larger than the " + std::to_string(SnapshotIndex::MAX_BYTES)
            + " bytes a snapshot's reader accepts";
    for (const auto& name : files) {
        FileDigest copied;
        // A failed copy returns before the index is written. Files copied earlier stay in `dir`,
        // but in a folder that was empty they have no index, and Seed answers NoSnapshot for it.
        if (auto status = SnapshotFiles::Copy((dataFolder / name).string(), (dir / name).string(), FileUtility::MAX_CACHE_FILE_BYTES, AtomicFile::SHARED_MODE, copied);
            !status)
            return status.Detail;
        index.Files.push_back({ name, copied.Size, copied.Sha256 });
    }
    if (auto status = AtomicFile::Write((dir / SnapshotIndex::FILE_NAME).string(), index.Serialise(), AtomicFile::SHARED_MODE); !status)
        return status.Detail;
    return std::nullopt;
}

// Both manifest names must come without a leading '/': they are compared with the index's names,
// which have none, and joining an absolute path to the data folder would discard the folder.
ContentSnapshot::Seeding ContentSnapshot::Seed(const fs::path& snapshot, const SeedFolders& folders, std::string_view manifestFile,
    std::string_view galleryManifestFile, const std::string& space, const std::string& locale)
{
    const auto& dataFolder = folders.data;
    // The overloads of `exists` that take an error code do not throw for a file system error; a
    // path that cannot be examined counts as absent.
    std::error_code error;
    if (fs::exists(dataFolder / manifestFile, error) || fs::exists(dataFolder / galleryManifestFile, error))
        return Seeding::CacheThere;
    std::string text;
    // An index that cannot be read counts as no snapshot and gets no warning here; Damaged is for
    // one that was read but does not hold up.
    if (snapshot.empty() || !AtomicFile::Read((snapshot / SnapshotIndex::FILE_NAME).string(), text, SnapshotIndex::MAX_BYTES))
        return Seeding::NoSnapshot;
    auto damaged = [&](const std::string& why) {
        DebugLog::Warning("Content snapshot " + snapshot.string() + " is skipped: " + why);
        return Seeding::Damaged;
    };
    std::string problem;
    auto index = SnapshotIndex::Parse(text, problem);
    if (!index)
        return damaged(problem);
    // Compared before any listed file is opened, so a snapshot for another space or locale costs
    // no hashing.
    if (index->Space != space)
        return Seeding::OtherSpace;
    if (index->Locale != locale)
        return Seeding::OtherLocale;
    // Only what this app's own snapshot holds: the two manifests of this locale and image cache files.
    for (const auto& file : index->Files) {
        // Parse has already limited the names: one with a '/' can only be an image cache file, so
        // looking for the slash is enough here and in the steps below.
        if (file.Name != manifestFile && file.Name != galleryManifestFile && file.Name.find('/') == std::string::npos)
            return damaged(file.Name + " is not a file of a content snapshot");
    }
    // Every file is checked before the first is copied: a damaged snapshot seeds nothing.
    for (const auto& file : index->Files) {
        FileDigest digest;
        // A file longer than the index says is refused as it is read.
        if (auto status = SnapshotFiles::Digest((snapshot / file.Name).string(), std::min<std::uint64_t>(file.Size, FileUtility::MAX_CACHE_FILE_BYTES), digest);
            !status)
            return damaged(file.Name + ": " + status.Detail);
        // The read limit above stops files that are too long; a file cut short gets past it and is
        // caught by its size here.
        if (digest.Size != file.Size || digest.Sha256 != file.Sha256)
            return damaged(file.Name + " does not match the index");
    }
    // The manifests go last: a start cut short leaves no manifest without its images.
    std::vector<std::size_t> order(index->Files.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts positions, not the files, and keeps the index's order within each group: manifests at
    // 0 and 1 with images at 2 and 3 give 2, 3, 0, 1.
    std::stable_partition(order.begin(), order.end(), [&](std::size_t i) { return index->Files[i].Name.find('/') != std::string::npos; });
    for (std::size_t i : order) {
        const auto& file = index->Files[i];
        // The image cache's files ("ImageCache/...") go to the cache folder, the manifests to the data.
        auto target = (file.Name.find('/') != std::string::npos ? folders.cache : dataFolder) / file.Name;
        // Lets a seed that was cut short among the images carry on at the next start: no manifest
        // is there yet, so Seed runs again and passes over the images already copied.
        if (fs::exists(target, error))
            continue;
        // The file is read a second time for the copy, so the digest it was checked against goes
        // along in case it has changed since.
        FileDigest expected { file.Size, file.Sha256 };
        FileDigest copied;
        if (auto status = SnapshotFiles::Copy((snapshot / file.Name).string(), target.string(), file.Size, AtomicFile::SHARED_MODE, copied, &expected); !status)
            DebugLog::Warning("Content snapshot: " + file.Name + " could not be copied: " + status.Detail);
    }
    DebugLog::Info("Content snapshot of " + index->NewestUpdatedAt + " seeded the data folder");
    return Seeding::Seeded;
}

std::string ContentSnapshot::NewestUpdatedAt(std::string_view manifest)
{
    auto document = JsonDocument::Parse(manifest);
    if (!document)
        return {};
    auto root = document->Root();
    if (!root)
        return {};
    // Starts empty, and any non-empty text compares greater, so the first date found is taken
    // without a special case.
    std::string newest;
    Newest(*root, newest);
    return newest;
}

}
