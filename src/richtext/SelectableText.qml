import QtQuick
import Quillmere.BoardUI
import Quillmere.RichText

// One run of document text: read-only, selectable and wrapping, with clickable links. The
// HTML comes from ADFRendering, which escapes every text of the document.
TextEdit {
    id: label

    // An equal string keeps the label as it is, and so the user's selection.
    property string html
    property bool plain: false

    text: label.html
    textFormat: label.plain ? TextEdit.PlainText : TextEdit.RichText
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    color: SystemColors.palette.text
    selectionColor: SystemColors.palette.highlight
    selectedTextColor: SystemColors.palette.highlightedText
    font.pointSize: ADFRendering.bodyPointSize

    onLinkActivated: link => ADFRendering.openLink(link)

    HoverHandler {
        cursorShape: label.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
