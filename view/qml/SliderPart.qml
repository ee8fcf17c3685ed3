import QtQuick

// A slider's track, fill and handle, and a ring around it while the keyboard's focus is on it (the
// arrows move it then). The handle's centre travels from handleRadius to width - handleRadius, the
// same geometry the input router uses to turn a point into a value.
Item {
    id: part
    anchors.fill: parent

    property real fraction: 0
    property real handleRadius: height / 2
    property real trackThickness: 12
    property color trackColor: "#162446"
    property color fillColor: "#4A90E2"
    property color handleColor: "white"
    property bool focused: false
    property real ringGap: 8
    property real ringWidth: 5
    readonly property real travel: Math.max(0, width - 2 * handleRadius)

    Rectangle {
        x: part.handleRadius
        y: (part.height - height) / 2
        width: part.travel
        height: part.trackThickness
        radius: height / 2
        color: part.trackColor
    }
    Rectangle {
        x: part.handleRadius
        y: (part.height - height) / 2
        width: part.travel * part.fraction
        height: part.trackThickness
        radius: height / 2
        color: part.fillColor
    }
    Rectangle {
        objectName: "handle"
        x: part.travel * part.fraction
        y: (part.height - height) / 2
        width: part.handleRadius * 2
        height: width
        radius: width / 2
        color: part.handleColor
    }
    Rectangle {
        objectName: "focusRing"
        visible: part.focused
        anchors.fill: parent
        anchors.margins: -part.ringGap - part.ringWidth
        radius: height / 2
        color: "transparent"
        border.color: "white"
        border.width: part.ringWidth
    }
}
