#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace orvane {

// An empty folder of this test process's own under the test temporary folder. ctest runs each
// test in a process of its own and several at once, so a fixed name would be shared by tests of
// one fixture running side by side; the process id keeps them apart.
inline std::filesystem::path TestFolder(const std::string& name)
{
    auto folder = std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}
