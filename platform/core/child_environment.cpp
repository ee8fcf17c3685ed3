#include "platform/core/child_environment.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace orvane {

std::vector<std::string> ChildEnvironment::Entries(char** environment)
{
    std::vector<std::string> entries;
    for (char** entry = environment ? environment : ::environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        if (text.substr(0, APP_PREFIX.size()) != APP_PREFIX)
            entries.emplace_back(text);
    }
    return entries;
}

void ChildEnvironment::Forget(const std::vector<std::string>& names)
{
    for (const auto& name : names) {
        // unsetenv only drops the entry from the list; the text itself stays where it was (for the
        // variables the process started with, in the block /proc/PID/environ shows), so it is
        // blanked first. The entry is never freed, so writing to it stays valid.
        for (char** entry = ::environ; entry && *entry; ++entry) {
            if (std::strncmp(*entry, name.c_str(), name.size()) == 0 && (*entry)[name.size()] == '=') {
                char* value = *entry + name.size() + 1;
                std::memset(value, 0, std::strlen(value));
            }
        }
        ::unsetenv(name.c_str());
    }
}

}
