/*
 * Saves the variable's former value on construction and restores it on destruction, so nested
 * scopes for one name unwind in reverse order.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace orvane {

// Sets (or, with a null value, removes) an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value)
        : _Name(name)
    {
        // Copied at once, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name))
            _Old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (_Old)
            ::setenv(_Name, _Old->c_str(), 1);
        else
            ::unsetenv(_Name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object.
    const char* _Name;
    std::optional<std::string> _Old;
};

}
