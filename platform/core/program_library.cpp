#include "platform/core/program_library.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace orvane {

void* OpenProgramLibrary(const std::string& name, const std::string& installed, const char* symbol, std::string& error)
{
    std::error_code failed;
    auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot find the program's own folder to open " + name;
        return nullptr;
    }
    auto folder = program.parent_path();
    auto installedPath = (folder / installed).lexically_normal();
    for (const auto& candidate : { folder / name, installedPath }) {
        if (!std::filesystem::exists(candidate, failed))
            continue;
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            error = "cannot open " + candidate.string() + ": " + (reason ? reason : "unknown reason");
            return nullptr;
        }
        void* entry = dlsym(handle, symbol);
        if (!entry)
            error = candidate.string() + " has no " + symbol;
        return entry;
    }
    error = "cannot find " + name + " beside the program or in " + installedPath.parent_path().string();
    return nullptr;
}

}
