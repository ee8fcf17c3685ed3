#include "content/file_utility.h"

#include "platform/core/log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvane {

namespace {

std::string WithoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string DefaultDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return WithoutTrailingSeparator(dataHome) + "/Orvane";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return WithoutTrailingSeparator(home) + "/.local/share/Orvane";
    return std::filesystem::temp_directory_path().string() + "/Orvane";
}

struct DataFolder {
    std::mutex mutex;
    std::string path;
};

DataFolder& Folder()
{
    static DataFolder folder;
    return folder;
}

// The background writes. Finished threads are joined when the next write starts, so they do not
// pile up; at exit the registry's destructor waits for the rest.
class Writers {
public:
    Writers()
    {
        // A write still running at exit may log a warning: the log's own state must be made before
        // this registry so that it is destroyed after it.
        struct NoSink final : LogSink {
            void Write(LogLevel, std::string_view) override { }
        } noSink;
        DebugLog::RemoveSink(noSink);
    }
    ~Writers() { WaitForAll(); }

    void Start(std::string path, std::string data)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        // Shared, so that the work is still whole when no thread can be made for it.
        auto work = std::make_shared<std::function<void()>>([path = std::move(path), data = std::move(data), done] {
            Write(path, data);
            done->store(true);
        });
        std::lock_guard lock(_Mutex);
        _ReapFinished();
        try {
            _Running.push_back({ std::thread([work] { (*work)(); }), std::move(done) });
        } catch (const std::system_error&) {
            // No thread to be had: the data is still worth more than the frame it costs.
            (*work)();
        }
    }

    static void Write(const std::string& path, const std::string& data)
    {
        auto status = AtomicFile::Write(path, data, AtomicFile::SHARED_MODE);
        if (!status)
            DebugLog::Warning("Could not save " + path + ": " + status.Detail);
    }

    void WaitForAll()
    {
        for (;;) {
            std::vector<Running> running;
            {
                std::lock_guard lock(_Mutex);
                running.swap(_Running);
            }
            if (running.empty())
                return;
            for (auto& writer : running)
                writer.thread.join();
        }
    }

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void _ReapFinished()
    {
        for (auto it = _Running.begin(); it != _Running.end();) {
            if (it->done->load()) {
                it->thread.join();
                it = _Running.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex _Mutex;
    std::vector<Running> _Running;
};

Writers& BackgroundWriters()
{
    static Writers writers;
    return writers;
}

}

std::string FileUtility::GetDataFolderPath()
{
    auto& folder = Folder();
    std::lock_guard lock(folder.mutex);
    if (folder.path.empty())
        folder.path = DefaultDataFolder();
    return folder.path;
}

void FileUtility::SetDataFolderPath(std::string path)
{
    auto& folder = Folder();
    std::lock_guard lock(folder.mutex);
    folder.path = path.empty() ? std::string() : WithoutTrailingSeparator(std::move(path));
}

void FileUtility::SaveFile(std::string path, std::string data)
{
    BackgroundWriters().Start(std::move(path), std::move(data));
}

void FileUtility::WaitForPendingWrites()
{
    BackgroundWriters().WaitForAll();
}

bool FileUtility::FileExists(const std::string& path)
{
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
