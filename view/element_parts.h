#pragma once

#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QQmlComponent;
class QQmlEngine;
class QQuickItem;

namespace orvane {

// The drawn parts an element may have, in the order they stack inside the element's item, below
// the element's children.
enum class PartKind { Background, Picture, Label, Slider, Accessible, ButtonState, LinkRing };

// Makes the parts from the view's embedded QML components, compiled once per engine.
class ElementParts {
public:
    explicit ElementParts(QQmlEngine& engine);
    ~ElementParts();

    // A new part inside `element` (owned by it); null, with a log line, if the component is broken.
    QQuickItem* Create(PartKind kind, QQuickItem& element);
    // Where a part of `kind` stacks among the element's parts (its z inside the element's item).
    static qreal ZOf(PartKind kind);
    // Compiles the components not compiled yet, so the first part of each kind is made quickly.
    void CompileAll();

private:
    QQmlComponent& _Component(std::size_t index);

    QQmlEngine& _Engine;
    std::array<std::unique_ptr<QQmlComponent>, 7> _Components;
};

// Carries what a screen reader asks of an accessible part to the core: a press, a press of one of
// the label's links, a new slider value (QML signals need a receiving QObject).
class AccessibleRelay : public QObject {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void()> press;
        std::function<void(int link)> pressLink;
        std::function<void(double value)> setValue;
    };
    AccessibleRelay(QObject& part, Handlers handlers);
public slots:
    void Press();
    void PressLink(int link);
    void SetValue(double value);

private:
    Handlers _Handlers;
};

}
