import QtQuick

// An element's picture: the whole of it, or the left part of it for a horizontal fill. A fill
// without a picture is a plain bar. The picture itself is drawn by a picture item the mirror puts
// into the item named "picture".
Item {
    id: part
    anchors.fill: parent

    property bool hasPicture: false
    property bool filled: false
    property real fillAmount: 1
    property color barColor: "transparent"
    property real barRadius: 0
    property real pictureOpacity: 1

    Item {
        width: part.filled ? part.width * part.fillAmount : part.width
        height: part.height
        clip: part.filled

        Item {
            objectName: "picture"
            width: part.width
            height: part.height
            visible: part.hasPicture
            opacity: part.pictureOpacity
        }
        // A plain bar ends round at its fill, like the track it fills.
        Rectangle {
            width: parent.width
            height: part.height
            radius: part.barRadius
            color: part.barColor
            visible: !part.hasPicture && part.filled
        }
    }
}
