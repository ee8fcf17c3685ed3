#pragma once

#include <emscripten/val.h>

#include <string>
#include <vector>

namespace orvane {

class UiTree;

// The page's first paint: Home drawn as static HTML in index.html (#orvane-first-paint), over the
// stage, so that the phone shows Home while the program is still on the wire. It names in
// data-shows the scene paths it draws; once the tree shows every one of them fully (Home's fade-in
// done), the mirror below looks the same and the first paint goes. It goes at once when the tree
// shows any path of its data-gives-way-to (a screen that Home would otherwise hide, such as the
// no-connection card), and at the first input that reaches the program. It is hidden from readers
// throughout: the mirror is the page's one accessibility tree.
class FirstPaint {
public:
    FirstPaint();

    // After each sync of the mirror: removes the first paint once the tree has taken over.
    void Frame(const UiTree& tree);
    bool Shown() const;

private:
    emscripten::val _Node;
    std::vector<std::string> _Shows;
    std::vector<std::string> _GivesWayTo;
};

}
