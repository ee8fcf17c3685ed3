import QtQuick

// An element's picture: the whole of it, or the left part of it for a horizontal fill. A fill
// without a picture is a plain bar.
Item {
    id: part
    anchors.fill: parent

    property url source
    property bool preserveAspect: false
    property bool filled: false
    property real fillAmount: 1
    property color barColor: "transparent"
    property real barRadius: 0
    property real pictureOpacity: 1

    Item {
        width: part.filled ? part.width * part.fillAmount : part.width
        height: part.height
        clip: part.filled

        Image {
            objectName: "picture"
            width: part.width
            height: part.height
            source: part.source
            visible: part.source.toString() !== ""
            opacity: part.pictureOpacity
            fillMode: part.preserveAspect ? Image.PreserveAspectFit : Image.Stretch
            asynchronous: false
            cache: false
            smooth: true
            mipmap: true
        }
        // A plain bar ends round at its fill, like the track it fills.
        Rectangle {
            width: parent.width
            height: part.height
            radius: part.barRadius
            color: part.barColor
            visible: part.source.toString() === "" && part.filled
        }
    }
}
