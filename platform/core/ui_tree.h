#pragma once

#include "platform/core/geometry.h"
#include "platform/core/ui.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane {

// What became of a tap.
struct TapResult {
    enum class Outcome { Clicked, Tapped, Refused };
    Outcome outcome = Outcome::Refused;
    std::string reason; // why a tap was refused ("inactive", "not interactive", "covered by PATH")
    Element* target = nullptr;
    bool Accepted() const { return outcome != Outcome::Refused; }
};

// How the panels around an element let input reach it, one rule for taps and drags alike: a
// panel that does not block input lets it through to whatever lies below; one that blocks input
// but is not interactive catches it there, and nothing gets it.
enum class InputReach { Takes, PassesThrough, Stops };

// Owns every element of the scene, knows each by its scene path, and decides where input goes.
// Draw order is the tree order: a later sibling is drawn above an earlier one and its children.
class UiTree {
public:
    UiTree();

    Element& Root() { return *_Root; }
    // Creates an element under `parent` (the root when null) and registers it under `path`.
    Element& Create(const std::string& path, Element* parent = nullptr);
    // Registers another scene path for an existing element (one element seen as two references).
    void Alias(const std::string& path, Element& element);
    Element* Find(const std::string& path) const;
    // Every registered path with its element, in path order.
    const std::map<std::string, Element*>& Paths() const { return _Paths; }
    // Elements in draw order.
    std::vector<Element*> DrawOrder() const;

    // A template builds one instance under `parent`, registering its elements below `path`.
    using Template = std::function<Element&(UiTree& tree, Element& parent, const std::string& path)>;
    Element& Instantiate(const Template& build, Element& parent, const std::string& path) { return build(*this, parent, path); }

    // The screen in layout units: 1080 x 1920 in portrait.
    Vec2 ScreenSize() const { return _Screen; }
    void SetScreenSize(Vec2 size);

    static InputReach PanelReach(const Element& element);
    // Whether `point` falls on `element` as drawn: it is shown, its rectangle holds the point, and
    // so does every scroll view around it (a scroll view clips what it holds).
    static bool Hit(const Element& element, Vec2 point);

    // A tap at the centre of `element`, delivered to it alone (a screen reader's press).
    TapResult Tap(Element& element);
    // A tap at `point` of `element`, delivered to it alone, whatever is drawn over it there (a
    // screen reader's press of a link in a label).
    TapResult Tap(Element& element, Vec2 point);
    // What a tap at the centre of `element` would do, without doing it: refused, with the reason,
    // when a finger there would not reach `element`.
    TapResult CheckTap(Element& element) const;
    // A tap at a screen point: the topmost button or tap target there gets it, unless a panel that
    // blocks input is drawn above it; elements in panels that let input through are passed over.
    TapResult TapAt(Vec2 point);
    // What TapAt would do, without doing it.
    TapResult FindTap(Vec2 point) const;
    // Raised with the element and the point when a tap target (not a button) is tapped.
    Event<Element&, Vec2> OnTapped;
    void SetTapTarget(Element& element, bool target);
    bool IsTapTarget(const Element& element) const;

    // Every change of a facade bumps the revision, so a view redraws only when it moved.
    std::uint64_t Revision() const { return _Revision; }
    void MarkChanged() { ++_Revision; }

    // The topmost panel drawn above `element` that blocks input at `point`, if any.
    const Element* CoveringPanel(const Element& element, Vec2 point) const;

private:
    bool _Reachable(const Element& element, std::string& reason) const;
    TapResult _Check(Element& element, Vec2 point) const;
    TapResult _Deliver(TapResult result, Vec2 point);

    std::vector<std::unique_ptr<Element>> _Elements;
    Element* _Root;
    std::map<std::string, Element*> _Paths;
    std::vector<const Element*> _TapTargets;
    Vec2 _Screen { 1080, 1920 };
    std::uint64_t _Revision = 0;
};

}
