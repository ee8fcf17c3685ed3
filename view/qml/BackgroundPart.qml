import QtQuick

// The box behind an element: its style's colour, corners and border.
Rectangle {
    anchors.fill: parent
    property color borderColor: "transparent"
    property real borderWidth: 0
    border.color: borderColor
    border.width: borderWidth
}
