import QtQuick

// An element's text. The renderer sets text, format, font, colour and alignment from the label
// and its style; links are found with linkAt on this very item.
Text {
    property real inset: 0
    anchors.fill: parent
    anchors.margins: inset
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
}
