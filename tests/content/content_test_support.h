#pragma once

#include "content/file_utility.h"
#include "tests/support/test_file_writer.h"
#include "platform/core/main_thread_queue.h"
#include "tests/support/whole_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace orvane::testing {

// The text of a file under tests/content/fixtures/.
inline std::string Fixture(const std::string& name)
{
    auto path = std::filesystem::path(ORVANE_TEST_SOURCE_DIR) / "tests" / "content" / "fixtures" / name;
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << "missing fixture " << path;
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A fresh data folder of its own for one test, with its file writer, removed afterwards.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int serial = 0;
        _Folder = std::filesystem::temp_directory_path()
            / ("orvane-content-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        std::filesystem::remove_all(_Folder);
        std::filesystem::create_directories(_Folder);
        _Files = std::make_unique<FileUtility>(_Folder.string(), _Writer);
    }

    void TearDown() override
    {
        _Files->WaitForPendingWrites();
        std::error_code ignored;
        std::filesystem::remove_all(_Folder, ignored);
    }

    // The name must begin with a slash, as in /manifest.txt, because nothing is put between the
    // two parts.
    std::string PathOf(std::string_view fileName) const { return _Folder.string() + std::string(fileName); }

    std::filesystem::path _Folder;
    MainThreadQueue _Queue;
    TestFileWriter _Writer { _Queue };
    std::unique_ptr<FileUtility> _Files;
};

}
