import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A labelled value that cannot be edited here.
ColumnLayout {
    id: row

    required property string label
    required property string value

    spacing: 4

    DetailFieldLabel {
        text: row.label
        textFormat: Text.PlainText
    }
    Label {
        objectName: "fieldValue"
        text: row.value
        textFormat: Text.PlainText
        font.pixelSize: 12
    }
}
