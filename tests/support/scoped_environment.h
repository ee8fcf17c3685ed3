#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace orvane {

// Sets one environment variable for the life of the object, then puts back what was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value)
        : _Name(std::move(name))
    {
        if (const char* old = std::getenv(_Name.c_str()))
            _Old = old;
        setenv(_Name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (_Old)
            setenv(_Name.c_str(), _Old->c_str(), 1);
        else
            unsetenv(_Name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string _Name;
    std::optional<std::string> _Old;
};

}
