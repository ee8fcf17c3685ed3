#pragma once

#include <string>

namespace orvane {

// The system clipboard, where the app leaves an address it could not open for the user.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(const std::string& text) = 0;
};

// The clipboard of the headless core: it writes what it is given to the debug log and keeps the
// last text, so that the driver and tests can see it.
class LoggingClipboard final : public Clipboard {
public:
    void SetText(const std::string& text) override;
    const std::string& Text() const { return _Text; }

private:
    std::string _Text;
};

}
