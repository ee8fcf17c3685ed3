import QtQuick

// What a screen reader learns of an element: its role (button, slider) and its name. A reader's
// press goes back to the core as a tap of the element.
Item {
    anchors.fill: parent
    property int role: Accessible.NoRole
    property string name
    signal pressed()

    Accessible.role: role
    Accessible.name: name
    Accessible.focusable: true
    Accessible.onPressAction: pressed()
}
