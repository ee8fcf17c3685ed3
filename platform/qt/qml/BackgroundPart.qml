import QtQuick

// The box behind an element: its style's colour, corners and border.
Rectangle {
    anchors.fill: parent
    property alias borderColor: frame.border.color
    property alias borderWidth: frame.border.width
    id: frame
}
