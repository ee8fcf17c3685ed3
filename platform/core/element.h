#pragma once

#include "platform/core/geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class AspectRatioFitter;
class Button;
class Element;
class FillImage;
class GridLayout;
class ImageView;
class Panel;
class ScrollView;
class Slider;
class TextLabel;
class UiTree;

// The UI facades the components hold. A facade is the state (active, alpha, text, value...) and
// raises the events; the view draws it and feeds input back. Every setter returns early when
// nothing changed and tells the tree that it changed, so the view redraws only then.

// Position and size of an element, in layout units relative to its parent's top left.
class RectTransform {
public:
    explicit RectTransform(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }

    // The element's frame in its parent; by default it fills the parent.
    std::optional<Rect> Frame() const { return _Frame; }
    void SetFrame(Rect frame);
    Vec2 Size() const;
    void SetSize(Vec2 size);

    Vec2 AnchoredPosition() const { return _AnchoredPosition; }
    void SetAnchoredPosition(Vec2 position);
    // Degrees about the axis perpendicular to the screen.
    float Rotation() const { return _Rotation; }
    void SetRotation(float degrees);
    // Offset of the upper-right corner (a stretching element's right and top insets, negative inwards).
    Vec2 OffsetMax() const { return _OffsetMax; }
    void SetOffsetMax(Vec2 offset);

    // The frame in screen layout units, after the parents' frames and the anchored position.
    Rect WorldRect() const;
    // The same, given the parent's world frame: a walk down the tree passes it on instead of each
    // element walking up again.
    Rect WorldRectIn(const Rect& parentWorld) const;

private:
    Element& _Owner;
    std::optional<Rect> _Frame;
    Vec2 _AnchoredPosition;
    Vec2 _OffsetMax;
    float _Rotation = 0;
};

// A node of the UI tree. Components are attached once, by the scene, and live with the element.
class Element {
public:
    Element(UiTree& tree, std::string name);
    ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    UiTree& Tree() const { return _Tree; }
    const std::string& Name() const { return _Name; }
    // The scene path the element was first registered under (HomeState/AboutButton).
    const std::string& Path() const { return _Path; }

    Element* Parent() const { return _Parent; }
    const std::vector<Element*>& Children() const { return _Children; }
    bool IsAncestorOf(const Element& other) const;

    bool ActiveSelf() const { return _Active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // The view's look for this element ("title", "primary-button", "sheet"...).
    const std::string& Style() const { return _Style; }
    void SetStyle(std::string style);

    // Tells the tree that this element's facades or frame changed.
    void MarkChanged();
    // The tree's revision at this element's last change, and at the last change of it or of anything
    // below it: a view walks only the parts of the tree that changed since it last looked.
    std::uint64_t ChangeSerial() const { return _ChangeSerial; }
    std::uint64_t SubtreeSerial() const { return _SubtreeSerial; }

    RectTransform& Rect() { return _Rect; }
    const RectTransform& Rect() const { return _Rect; }

    Panel* GetPanel() const { return _Panel.get(); }
    Button* GetButton() const { return _Button.get(); }
    TextLabel* GetText() const { return _Text.get(); }
    ImageView* GetImage() const { return _Image.get(); }
    FillImage* GetFill() const { return _Fill.get(); }
    Slider* GetSlider() const { return _Slider.get(); }
    ScrollView* GetScroll() const { return _Scroll.get(); }
    GridLayout* GetGrid() const { return _Grid.get(); }
    AspectRatioFitter* GetFitter() const { return _Fitter.get(); }

    Panel& AddPanel();
    Button& AddButton();
    TextLabel& AddText();
    ImageView& AddImage();
    FillImage& AddFill();
    Slider& AddSlider();
    ScrollView& AddScroll();
    GridLayout& AddGrid();
    AspectRatioFitter& AddFitter();

private:
    friend class UiTree;
    UiTree& _Tree;
    std::string _Name;
    std::string _Path;
    std::string _Style;
    Element* _Parent = nullptr;
    std::vector<Element*> _Children;
    bool _Active = true;
    std::uint64_t _ChangeSerial = 0;
    std::uint64_t _SubtreeSerial = 0;
    RectTransform _Rect;
    std::unique_ptr<Panel> _Panel;
    std::unique_ptr<Button> _Button;
    std::unique_ptr<TextLabel> _Text;
    std::unique_ptr<ImageView> _Image;
    std::unique_ptr<FillImage> _Fill;
    std::unique_ptr<Slider> _Slider;
    std::unique_ptr<ScrollView> _Scroll;
    std::unique_ptr<GridLayout> _Grid;
    std::unique_ptr<AspectRatioFitter> _Fitter;
};

}
