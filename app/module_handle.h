#pragma once

#include <cstdint>
#include <string>

namespace orvane {

// The modules of the About screen. The name of a value is what the debug log and analytics show.
enum class ModuleHandle : std::int32_t {
    About = 0,
    Film = 1,
    Gallery = 2,
    Credits = 3,
};

inline std::string ModuleHandleName(ModuleHandle handle)
{
    switch (handle) {
    case ModuleHandle::About:
        return "About";
    case ModuleHandle::Film:
        return "Film";
    case ModuleHandle::Gallery:
        return "Gallery";
    case ModuleHandle::Credits:
        return "Credits";
    }
    return std::to_string(static_cast<std::int32_t>(handle));
}

}
