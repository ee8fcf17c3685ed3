#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace orvane {

// An empty folder of this test process's own under the test temporary folder, removed with all it
// holds when the TestFolder goes (ORVANE_KEEP_TEST_FOLDERS=1 keeps it, to look at after a
// failure). ctest runs each test in a process of its own and several at once, so a fixed name
// would be shared by tests of one fixture running side by side; the process id keeps them apart.
// Hold it for as long as anything reads or writes there: only a named TestFolder gives its path,
// so a temporary one, gone at the end of the line, cannot be handed on.
class TestFolder {
public:
    TestFolder() = default;
    explicit TestFolder(const std::string& name)
        : _Path(std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(_Path);
        std::filesystem::create_directories(_Path);
    }
    ~TestFolder() { _Remove(); }
    TestFolder(TestFolder&& other) noexcept
        : _Path(std::exchange(other._Path, {}))
    {
    }
    TestFolder& operator=(TestFolder&& other) noexcept
    {
        if (this != &other) {
            _Remove();
            _Path = std::exchange(other._Path, {});
        }
        return *this;
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const& { return _Path; }
    const std::filesystem::path& Path() const&& = delete;
    operator const std::filesystem::path&() const& { return _Path; }
    operator const std::filesystem::path&() const&& = delete;
    std::string string() const& { return _Path.string(); }
    std::string string() const&& = delete;
    const char* c_str() const& { return _Path.c_str(); }
    const char* c_str() const&& = delete;
    friend std::filesystem::path operator/(const TestFolder& folder, const std::filesystem::path& name) { return folder._Path / name; }
    friend std::filesystem::path operator/(TestFolder&& folder, const std::filesystem::path& name) = delete;

private:
    void _Remove()
    {
        const char* keep = std::getenv("ORVANE_KEEP_TEST_FOLDERS");
        if (_Path.empty() || (keep && std::string_view(keep) == "1"))
            return;
        std::error_code ignored;
        std::filesystem::remove_all(_Path, ignored);
    }

    std::filesystem::path _Path;
};

}
