import QtQuick

// How a button answers the pointer and the keyboard: darker while it is held, lighter under the
// mouse, and a ring around it while the keyboard's focus is on it.
Item {
    id: part
    anchors.fill: parent

    property bool pressed: false
    property bool hovered: false
    property bool focused: false
    property real radius: 0
    property color ringColor: "white"
    property real ringGap: 8
    property real ringWidth: 5

    Rectangle {
        anchors.fill: parent
        radius: part.radius
        color: part.pressed ? Qt.rgba(0, 0, 0, 0.35) : part.hovered ? Qt.rgba(1, 1, 1, 0.14) : "transparent"
    }
    Rectangle {
        visible: part.focused
        anchors.fill: parent
        anchors.margins: -part.ringGap - part.ringWidth
        radius: part.radius > 0 ? part.radius + part.ringGap + part.ringWidth : 0
        color: "transparent"
        border.color: part.ringColor
        border.width: part.ringWidth
    }
}
