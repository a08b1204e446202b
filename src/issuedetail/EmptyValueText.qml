import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// The notice of an empty field or section: "None", "No description".
Label {
    text: qsTr("None")
    font.pixelSize: 12
    font.italic: true
    color: SystemColors.tertiary
}
