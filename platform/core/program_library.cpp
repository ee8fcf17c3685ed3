/*
 * Looks for a library in two folders worked out from the program's own path, opens the first one
 * that exists and looks up the requested symbol in it.
 */
#include "platform/core/program_library.h"

#include "platform/core/app_files.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace orvane {

void* OpenProgramLibrary(const std::string& name, const char* symbol, std::string& error)
{
    auto program = AppFiles::Program();
    if (program.empty()) {
        error = "cannot find the program's own folder to open " + name;
        return nullptr;
    }
    auto folder = program.parent_path();
    // ORVANE_LIBRARIES_FROM_PROGRAM: the installed library folder, relative to the program's.
    auto installedPath = (folder / ORVANE_LIBRARIES_FROM_PROGRAM / name).lexically_normal();
    std::error_code failed;
    for (const auto& candidate : { folder / name, installedPath }) {
        // With the error code overload, a path that cannot be examined counts as absent instead of
        // throwing.
        if (!std::filesystem::exists(candidate, failed))
            continue;
        // RTLD_NOW makes unresolved symbols fail here rather than at a later call. A file that
        // exists but does not open ends the search; the second folder is not tried.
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
