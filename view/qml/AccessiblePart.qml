import QtQuick

// What a screen reader learns of an element: its role (button, slider, text, heading), its name,
// a slider's value and a label's links. A reader's press, a link's press and a reader's new slider
// value go back to the core through the signals.
//
// Qt reports an item's extent in the item's own units, without the scale of the items above it.
// The stage scales layout units to the window, so this part is made `units` times larger and
// scaled back by as much: it covers its element exactly, and its own units are window pixels.
Item {
    id: part
    property Item stage
    readonly property real units: stage && stage.scale > 0 ? stage.scale : 1
    width: parent ? parent.width * units : 0
    height: parent ? parent.height * units : 0
    scale: 1 / units
    transformOrigin: Item.TopLeft

    property int role: Accessible.NoRole
    property string name
    // A slider's value as the core holds it; `value` is what a reader reads and sets.
    property real shownValue: 0
    property real value: 0
    property real minimumValue: 0
    property real maximumValue: 1
    property real stepSize: 0.05
    // The label's drawn links: { name, link, x, y, width, height }, link being its index in the
    // label's link table, the rectangle in the element's layout units.
    property var links: []

    signal pressed()
    signal linkPressed(int index)
    signal valueRequested(real value)

    Accessible.role: role
    Accessible.name: name
    Accessible.focusable: role === Accessible.Button || role === Accessible.Slider
    Accessible.ignored: role === Accessible.NoRole

    // Qt lists Press for a button by its role and calls this for it; an onPressAction handler
    // would list it a second time.
    function accessiblePressAction() { part.pressed() }

    onValueChanged: if (value !== shownValue) part.valueRequested(value)

    Repeater {
        model: part.links
        Item {
            required property var modelData
            x: modelData.x * part.units
            y: modelData.y * part.units
            width: modelData.width * part.units
            height: modelData.height * part.units
            Accessible.role: Accessible.Link
            Accessible.name: modelData.name
            function accessiblePressAction() { part.linkPressed(modelData.link) }
        }
    }
}
