/*
 * Holds an element's opacity and two input flags, starting opaque with both flags on. The owner is
 * kept by reference, so it must outlive the panel.
 */
#pragma once

namespace orvane {

class Element;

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

}
