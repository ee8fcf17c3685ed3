#pragma once

#include <mpv/client.h>
#include <mpv/render.h>

#include <memory>
#include <string>

namespace orvane {

// The functions of libmpv the player calls, looked up in the shared library when the first media
// opens: libmpv brings ffmpeg and some two hundred other libraries, which a start that shows no
// video should not load. mpv's headers give the types only; nothing links against libmpv.
struct MpvLibrary {
    decltype(&mpv_create) Create = nullptr;
    decltype(&mpv_initialize) Initialize = nullptr;
    decltype(&mpv_terminate_destroy) TerminateDestroy = nullptr;
    decltype(&mpv_error_string) ErrorString = nullptr;
    decltype(&mpv_set_option_string) SetOptionString = nullptr;
    decltype(&mpv_request_log_messages) RequestLogMessages = nullptr;
    decltype(&mpv_wait_event) WaitEvent = nullptr;
    decltype(&mpv_wakeup) Wakeup = nullptr;
    decltype(&mpv_command) Command = nullptr;
    decltype(&mpv_command_ret) CommandRet = nullptr;
    decltype(&mpv_free_node_contents) FreeNodeContents = nullptr;
    decltype(&mpv_get_property) GetProperty = nullptr;
    decltype(&mpv_set_property) SetProperty = nullptr;
    decltype(&mpv_observe_property) ObserveProperty = nullptr;
    decltype(&mpv_render_context_create) RenderContextCreate = nullptr;
    decltype(&mpv_render_context_set_update_callback) RenderContextSetUpdateCallback = nullptr;
    decltype(&mpv_render_context_update) RenderContextUpdate = nullptr;
    decltype(&mpv_render_context_render) RenderContextRender = nullptr;
    decltype(&mpv_render_context_get_info) RenderContextGetInfo = nullptr;
    decltype(&mpv_render_context_free) RenderContextFree = nullptr;

    // The libmpv of the API these headers describe ("libmpv.so.2" for API 2.x).
    static std::string DefaultName();
    // Loads `name` and looks up every function; null, with the reason in `error`, when the library
    // is not there, lacks a function or speaks another major API version.
    static std::unique_ptr<MpvLibrary> Load(const std::string& name, std::string& error);
    // The default library, loaded on the first call and kept for the life of the process (mpv's
    // threads must never outlive its code); null, with the reason in `error`, when it cannot be loaded.
    static const MpvLibrary* Shared(std::string& error);
};

}
