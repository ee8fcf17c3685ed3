/*
 * Binds libmpv at run time: opens the shared library, fills a table of function pointers and
 * rejects one whose major API version differs from the headers'. Load does the work and can be
 * called for different names; Shared runs it once for DefaultName and hands each caller the same
 * table or the same error. A table is returned only when every lookup succeeded, so its holders
 * need not test single pointers.
 */
#include "platform/backends/mpv/mpv_library.h"

#include <dlfcn.h>
#include <mutex>

namespace orvane {

namespace {

// Deduces the pointer type from the member passed in, so each table entry keeps the signature
// mpv's headers declare. Writes `error` only on failure.
template <typename Function>
bool Resolve(void* handle, const char* symbol, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(dlsym(handle, symbol));
    if (!function)
        error = std::string("it has no ") + symbol;
    return function != nullptr;
}

}

// The major version sits above the low 16 bits: 0x20003 >> 16 is 2, which gives "libmpv.so.2".
std::string MpvLibrary::DefaultName() { return "libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16); }

std::unique_ptr<MpvLibrary> MpvLibrary::Load(const std::string& name, std::string& error)
{
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps
    // libmpv's symbols out of the lookups of libraries loaded afterwards.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : "not found";
        return nullptr;
    }
    auto library = std::make_unique<MpvLibrary>();
    decltype(&mpv_client_api_version) apiVersion = nullptr;
    // The chain stops at the first missing symbol, so `error` names that one.
    bool complete = Resolve(handle, "mpv_client_api_version", apiVersion, error)
        && Resolve(handle, "mpv_create", library->Create, error)
        && Resolve(handle, "mpv_initialize", library->Initialize, error)
        && Resolve(handle, "mpv_terminate_destroy", library->TerminateDestroy, error)
        && Resolve(handle, "mpv_error_string", library->ErrorString, error)
        && Resolve(handle, "mpv_set_option_string", library->SetOptionString, error)
        && Resolve(handle, "mpv_request_log_messages", library->RequestLogMessages, error)
        && Resolve(handle, "mpv_wait_event", library->WaitEvent, error)
        && Resolve(handle, "mpv_wakeup", library->Wakeup, error)
        && Resolve(handle, "mpv_command", library->Command, error)
        && Resolve(handle, "mpv_command_ret", library->CommandRet, error)
        && Resolve(handle, "mpv_free_node_contents", library->FreeNodeContents, error)
        && Resolve(handle, "mpv_get_property", library->GetProperty, error)
        && Resolve(handle, "mpv_set_property", library->SetProperty, error)
        && Resolve(handle, "mpv_observe_property", library->ObserveProperty, error)
        && Resolve(handle, "mpv_render_context_create", library->RenderContextCreate, error)
        && Resolve(handle, "mpv_render_context_set_update_callback", library->RenderContextSetUpdateCallback, error)
        && Resolve(handle, "mpv_render_context_update", library->RenderContextUpdate, error)
        && Resolve(handle, "mpv_render_context_render", library->RenderContextRender, error)
        && Resolve(handle, "mpv_render_context_get_info", library->RenderContextGetInfo, error)
        && Resolve(handle, "mpv_render_context_free", library->RenderContextFree, error);
    // `complete` comes first because apiVersion may still be null. Minor versions may differ.
    if (complete && (apiVersion() >> 16) != (MPV_CLIENT_API_VERSION >> 16)) {
        error = "it speaks API " + std::to_string(apiVersion() >> 16) + ", not " + std::to_string(MPV_CLIENT_API_VERSION >> 16);
        complete = false;
    }
    if (!complete) {
        dlclose(handle);
        return nullptr;
    }
    // The handle is never closed: the functions stay valid for the life of the process.
    return library;
}

const MpvLibrary* MpvLibrary::Shared(std::string& error)
{
    static std::once_flag loaded;
    static std::unique_ptr<MpvLibrary> shared;
    static std::string loadError;
    // A failed load is remembered too: later calls get the same error without another attempt.
    std::call_once(loaded, [] { shared = Load(DefaultName(), loadError); });
    error = loadError;
    return shared.get();
}

}
