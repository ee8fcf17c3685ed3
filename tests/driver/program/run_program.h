#pragma once

#include "tests/support/whole_file.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace orvane {

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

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
