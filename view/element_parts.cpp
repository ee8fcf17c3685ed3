/*
 * Loads the QML component of each kind of part on first use and builds instances of it inside an
 * element's item. The kind's number indexes the file table, the stacking table and the component
 * cache, so all three must keep the order of the enum. A relay object, owned by the accessible
 * part, turns that part's signals into calls of plain callbacks.
 */
#include "view/element_parts.h"

#include "platform/core/log.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

namespace orvane {

namespace {

constexpr const char* PART_FILES[] = {
    "qrc:/orvane/view/BackgroundPart.qml",
    "qrc:/orvane/view/PicturePart.qml",
    "qrc:/orvane/view/LabelPart.qml",
    "qrc:/orvane/view/SliderPart.qml",
    "qrc:/orvane/view/AccessiblePart.qml",
    "qrc:/orvane/view/ButtonStatePart.qml",
    "qrc:/orvane/view/LinkRingPart.qml",
};

// Parts stack below the element's children, which keep z 0; a button's pressed shade lies over
// its box, picture and caption. A link's ring is a part of the label, over its letters.
constexpr qreal PART_Z[] = { -5, -4, -3, -2, -1, -0.5, 1 };

}

ElementParts::ElementParts(QQmlEngine& engine)
    : _Engine(engine)
{
}

// Defined here because destroying the cached components needs their complete type, which the
// header only declares.
ElementParts::~ElementParts() = default;

QQmlComponent& ElementParts::_Component(std::size_t index)
{
    auto& component = _Components[index];
    // A component that failed to load stays cached too: its error is logged once, and later
    // requests get null without another try.
    if (!component) {
        component = std::make_unique<QQmlComponent>(&_Engine, QUrl(QString::fromLatin1(PART_FILES[index])), QQmlComponent::PreferSynchronous);
        if (component->isError())
            DebugLog::Error("view: the part " + std::string(PART_FILES[index]) + " does not load: " + component->errorString().toStdString());
    }
    return *component;
}

qreal ElementParts::ZOf(PartKind kind) { return PART_Z[static_cast<std::size_t>(kind)]; }

void ElementParts::CompileAll()
{
    for (std::size_t index = 0; index < _Components.size(); ++index)
        _Component(index);
}

QQuickItem* ElementParts::Create(PartKind kind, QQuickItem& element)
{
    auto index = static_cast<std::size_t>(kind);
    auto* component = &_Component(index);
    if (component->isError())
        return nullptr;
    // Creation is split in two so that the part already has its parent and z when its completion
    // handlers run.
    auto* object = component->beginCreate(_Engine.rootContext());
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    // The first parent owns the part and deletes it; the second places it in the scene.
    item->setParent(&element);
    item->setParentItem(&element);
    item->setZ(PART_Z[index]);
    component->completeCreate();
    return item;
}

AccessibleRelay::AccessibleRelay(QObject& part, Handlers handlers)
    : QObject(&part)
    , _Handlers(std::move(handlers))
{
    // Connected by name at run time, since a plain QObject has no such signals to point to; the
    // signatures must match the part's exactly.
    connect(&part, SIGNAL(pressed()), this, SLOT(Press()));
    connect(&part, SIGNAL(linkPressed(int)), this, SLOT(PressLink(int)));
    connect(&part, SIGNAL(valueRequested(double)), this, SLOT(SetValue(double)));
}

void AccessibleRelay::Press()
{
    if (_Handlers.press)
        _Handlers.press();
}

void AccessibleRelay::PressLink(int link)
{
    if (_Handlers.pressLink)
        _Handlers.pressLink(link);
}

void AccessibleRelay::SetValue(double value)
{
    if (_Handlers.setValue)
        _Handlers.setValue(value);
}

}
