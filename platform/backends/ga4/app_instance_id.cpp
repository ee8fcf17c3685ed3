/*
 * Keeps a random id in a small text file so that later starts find the same one. LoadOrCreate
 * trims what it reads and tests it with IsValid; every failed read or test falls through to the
 * same step, which makes a new id, writes it to the path and returns it.
 */
#include "platform/backends/ga4/app_instance_id.h"

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

#include <algorithm>
#include <random>

namespace orvane {

namespace {

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks becomes an empty string, which IsValid then refuses by its
    // length.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string NewId()
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::random_device device;
    std::string id;
    // Each draw gives eight digits, lowest four bits first, so four draws fill the id; a value of
    // 0x1f adds "f1000000".
    while (id.size() < 32) {
        const unsigned value = device();
        for (int shift = 0; shift < 32 && id.size() < 32; shift += 4)
            id += HEX[(value >> shift) & 15u];
    }
    return id;
}

}

bool AppInstanceId::IsValid(const std::string& id)
{
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string AppInstanceId::LoadOrCreate(const std::string& dataFolder)
{
    const std::string path = dataFolder + FILE_NAME;
    std::string text;
    const FileStatus read = AtomicFile::Read(path, text, MAX_FILE_BYTES);
    if (read) {
        const std::string id = Trimmed(text);
        if (IsValid(id))
            return id;
        DebugLog::Warning("Analytics: " + path + " holds no valid app instance id; a new one is made");
    } else if (read.Failure != FileFailure::Missing) {
        DebugLog::Warning("Analytics: cannot read the app instance id (" + read.Detail + "); a new one is made");
    }
    // A missing file gets here without a warning.
    std::string id = NewId();
    if (const FileStatus written = AtomicFile::Write(path, id + "\n"); !written)
        DebugLog::Warning("Analytics: the app instance id cannot be kept (" + written.Detail + "); it serves this run only");
    return id;
}

}
