/*
 * Finds the application's data folder and reads, writes and deletes whole files. Writes go to the
 * shared writer and report through a callback, while reads and deletes run on the calling thread
 * and return their status. A read straight after a save may therefore still see the old content,
 * unless WaitForPendingWrites comes between.
 */
#include "content/file_utility.h"

#include "platform/core/log.h"
#include "platform/kinds/file_writer.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace orvane {

namespace {

std::string WithoutTrailingSeparator(std::string path)
{
    // Stops at one character, so the root "/" does not become empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}

std::string FileUtility::DefaultDataFolderPath()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over, and the next choice is tried.
    if (dataHome && dataHome[0] == '/')
        return WithoutTrailingSeparator(dataHome) + "/Orvane";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return WithoutTrailingSeparator(home) + "/.local/share/Orvane";
    return std::filesystem::temp_directory_path().string() + "/Orvane";
}

FileUtility::FileUtility(std::string dataFolder, FileWriter& writer)
    : _DataFolder(dataFolder.empty() ? DefaultDataFolderPath() : WithoutTrailingSeparator(std::move(dataFolder)))
    , _Writer(writer)
{
}

void FileUtility::SaveFile(std::string path, std::string data)
{
    // The callback keeps its own copy of the path, as it can run after this method has returned.
    _Writer.Write(path, std::move(data), AtomicFile::SHARED_MODE, [path](const FileStatus& status) {
        if (!status)
            DebugLog::Warning("Could not save " + path + ": " + status.Detail);
    });
}

void FileUtility::WaitForPendingWrites() { _Writer.Finish(); }

bool FileUtility::FileExists(const std::string& path)
{
    // With the error code the check does not throw on a failed lookup; it answers false, as for a
    // missing file.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

FileText FileUtility::LoadJSON(const std::string& path, std::size_t maxBytes)
{
    FileText result;
    result.Status = AtomicFile::Read(path, result.Text, maxBytes);
    return result;
}

FileStatus FileUtility::DeleteFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0)
        return FileStatus::FromError(errno, "cannot delete " + path);
    return {};
}

}
