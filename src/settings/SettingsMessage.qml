import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI

// The one line a section shows when it has nothing to list.
Label {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: 11
    color: SystemColors.secondary
}
