import QtQuick

// The ring around the link of a label the keyboard's focus is on; the renderer places it over the
// link's first stretch of text.
Rectangle {
    color: "transparent"
    radius: 8
    border.color: "white"
    border.width: 4
}
