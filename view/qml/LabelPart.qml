import QtQuick

// An element's text. The renderer sets text, format, font, colour and alignment from the label
// and its style; links are found with linkAt on this very item.
Text {
    id: label
    property real inset: 0
    // A backing behind the text's own lines (not the whole frame), so that no star of the
    // background sits against a letter; transparent for none.
    property color backing: "transparent"
    readonly property real backingPadding: 20
    anchors.fill: parent
    anchors.margins: inset
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText

    Rectangle {
        z: -1
        visible: label.backing.a > 0 && label.text.length > 0
        color: label.backing
        radius: label.backingPadding
        x: (label.horizontalAlignment === Text.AlignHCenter ? (label.width - label.contentWidth) / 2
            : label.horizontalAlignment === Text.AlignRight ? label.width - label.contentWidth : 0) - label.backingPadding
        y: (label.verticalAlignment === Text.AlignVCenter ? (label.height - label.contentHeight) / 2
            : label.verticalAlignment === Text.AlignBottom ? label.height - label.contentHeight : 0) - label.backingPadding
        width: label.contentWidth + 2 * label.backingPadding
        height: label.contentHeight + 2 * label.backingPadding
    }
}
