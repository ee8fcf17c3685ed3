#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace orvane {

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a shell command line to its end; its standard output and error are kept apart, in files of
// `folder`.
inline Finished RunCommand(const std::string& command, const std::filesystem::path& folder)
{
    const auto out = folder / "stdout";
    const auto err = folder / "stderr";
    const int status = std::system((command + " >" + out.string() + " 2>" + err.string()).c_str());
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(out), ReadWhole(err) };
}

}
