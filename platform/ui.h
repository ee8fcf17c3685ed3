#pragma once

#include "platform/event.h"
#include "platform/geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane {

class Element;
class UiTree;
class Texture;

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

private:
    Element& _Owner;
    std::optional<Rect> _Frame;
    Vec2 _AnchoredPosition;
    Vec2 _OffsetMax;
    float _Rotation = 0;
};

// The fade unit of the UI.
class Panel {
public:
    explicit Panel(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    float Alpha() const { return _Alpha; }
    void SetAlpha(float alpha);
    bool Interactive() const { return _Interactive; }
    void SetInteractive(bool interactive);
    bool BlocksInput() const { return _BlocksInput; }
    void SetBlocksInput(bool blocks);

private:
    Element& _Owner;
    float _Alpha = 1;
    bool _Interactive = true;
    bool _BlocksInput = true;
};

// Where the pointer is on a button, as the input router sees it, for the view to draw.
enum class PointerState { Rest, Hovered, Pressed };

class Button {
public:
    explicit Button(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    Event<> OnClick;
    bool Interactable() const { return _Interactable; }
    void SetInteractable(bool interactable);
    // The name a screen reader says ("Close", "Play").
    const std::string& AccessibleName() const { return _AccessibleName; }
    void SetAccessibleName(std::string name);
    // Set by the input router: held by a finger or the mouse, or under the mouse.
    PointerState Pointer() const { return _Pointer; }
    void SetPointer(PointerState state);
    // Set by the input router: the button the keyboard's Enter and Space activate.
    bool Focused() const { return _Focused; }
    void SetFocused(bool focused);

private:
    Element& _Owner;
    bool _Interactable = true;
    std::string _AccessibleName;
    PointerState _Pointer = PointerState::Rest;
    bool _Focused = false;
};

class TextLabel {
public:
    explicit TextLabel(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    const std::string& Text() const { return _Text; }
    void SetText(std::string text);
    // Whether the text is in the label tag dialect (bold, italic, colour, links).
    bool RichText() const { return _RichText; }
    void SetRichText(bool rich);

    // The link under a screen point, from the label's real text layout. The view installs the
    // locator; without one (headless) no point finds a link.
    using LinkLocator = std::function<std::optional<std::string>(Vec2 screenPoint)>;
    void SetLinkLocator(LinkLocator locator) { _LinkLocator = std::move(locator); }
    const LinkLocator& GetLinkLocator() const { return _LinkLocator; }
    std::optional<std::string> FindLinkAt(Vec2 screenPoint) const;
    // The colour of text without a colour tag; unset means the style's own colour.
    std::optional<Color> TextColor() const { return _TextColor; }
    void SetTextColor(Color color);

private:
    Element& _Owner;
    std::string _Text;
    bool _RichText = false;
    LinkLocator _LinkLocator;
    std::optional<Color> _TextColor;
};

class ImageView {
public:
    explicit ImageView(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    const std::shared_ptr<const Texture>& TextureRef() const { return _Texture; }
    void SetTexture(std::shared_ptr<const Texture> texture);
    // A bundled picture of the view (assets/images/NAME), for images that are not content.
    const std::string& Source() const { return _Source; }
    void SetSource(std::string source);
    Color Tint() const { return _Tint; }
    void SetTint(Color tint);
    bool PreserveAspect() const { return _PreserveAspect; }
    void SetPreserveAspect(bool preserve);

private:
    Element& _Owner;
    std::shared_ptr<const Texture> _Texture;
    std::string _Source;
    Color _Tint;
    bool _PreserveAspect = false;
};

// An image drawn in part: a progress bar's fill.
class FillImage {
public:
    explicit FillImage(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    float FillAmount() const { return _FillAmount; }
    void SetFillAmount(float amount);

private:
    Element& _Owner;
    float _FillAmount = 0;
};

class Slider {
public:
    explicit Slider(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    float Value() const { return _Value; }
    // Clamps to the range and raises OnValueChanged when the value changed.
    void SetValue(float value);
    // The no-echo path for values the program pushes in.
    void SetValueWithoutNotify(float value);
    float MinValue() const { return _Min; }
    float MaxValue() const { return _Max; }
    void SetRange(float min, float max);
    // What the slider sets, as a screen reader says it ("Volume").
    const std::string& AccessibleName() const { return _AccessibleName; }
    void SetAccessibleName(std::string name);

    Event<float> OnValueChanged;
    Event<> OnDragStart;
    Event<> OnDragEnd;

private:
    bool _Assign(float value);
    Element& _Owner;
    float _Value = 0;
    float _Min = 0;
    float _Max = 1;
    std::string _AccessibleName;
};

class ScrollView {
public:
    explicit ScrollView(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    // 1 is the top, 0 the bottom.
    float VerticalNormalizedPosition() const { return _Vertical; }
    void SetVerticalNormalizedPosition(float position);
    Element* Content() const { return _Content; }
    void SetContent(Element* content) { _Content = content; }
    // A drag by `dy` layout units (the view's flick, the driver's drag), over the content height.
    void DragBy(float dy);
    Event<float> OnScrolled;

private:
    Element& _Owner;
    Element* _Content = nullptr;
    float _Vertical = 1;
};

class GridLayout {
public:
    explicit GridLayout(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    Vec2 CellSize() const { return _CellSize; }
    void SetCellSize(Vec2 size);
    Vec2 Spacing() const { return _Spacing; }
    void SetSpacing(Vec2 spacing);
    int Columns() const { return _Columns; }
    void SetColumns(int columns);
    // Places the active children in rows, left to right, and sizes the owner to hold them.
    void Arrange();

private:
    Element& _Owner;
    Vec2 _CellSize { 100, 100 };
    Vec2 _Spacing;
    int _Columns = 3;
};

class AspectRatioFitter {
public:
    explicit AspectRatioFitter(Element& owner)
        : _Owner(owner)
    {
    }
    Element& Owner() const { return _Owner; }
    float AspectRatio() const { return _AspectRatio; }
    void SetAspectRatio(float ratio);

private:
    Element& _Owner;
    float _AspectRatio = 1;
};

// A node of the UI tree. Components are attached once, by the scene, and live with the element.
class Element {
public:
    Element(UiTree& tree, std::string name);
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
    void SetStyle(std::string style) { _Style = std::move(style); }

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
