#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace orvane {

// A file's bytes, or nothing when it cannot be read.
inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces the file's bytes with `text`.
inline void WriteWhole(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

}
