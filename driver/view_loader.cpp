#include "driver/view_loader.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace orvane {

namespace {

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

}

const ViewLibrary* OpenViewLibrary(std::string& error)
{
#ifndef ORVANE_VIEW_LIBRARY_NAME
    error = "this build has no view; use --headless --script FILE";
    return nullptr;
#else
    auto folder = ProgramFolder();
    if (folder.empty()) {
        error = "cannot find the program's own folder to open the view library";
        return nullptr;
    }
    // The library is found only where the program itself lies, never through a search path.
    std::vector<std::filesystem::path> candidates { folder / ORVANE_VIEW_LIBRARY_NAME, folder / ORVANE_VIEW_LIBRARY_INSTALLED };
    for (const auto& candidate : candidates) {
        if (!std::filesystem::exists(candidate))
            continue;
        void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* reason = dlerror();
            error = "cannot open the view library " + candidate.string() + ": " + (reason ? reason : "unknown reason");
            return nullptr;
        }
        // The view stays loaded for the life of the process: Qt's objects outlive main's scope.
        auto entry = reinterpret_cast<decltype(&orvane_view_library)>(dlsym(handle, "orvane_view_library"));
        if (!entry) {
            error = "the view library " + candidate.string() + " has no entry point";
            return nullptr;
        }
        return entry();
    }
    error = "cannot find the view library (" + std::string(ORVANE_VIEW_LIBRARY_NAME) + ") beside the program or in " + (folder / ORVANE_VIEW_LIBRARY_INSTALLED).parent_path().lexically_normal().string();
    return nullptr;
#endif
}

}
