import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// A field's title over its value, small and secondary.
Label {
    font.pixelSize: 11
    color: SystemColors.secondary
}
