import QtQuick
import QtQuick.Controls
import Quillmere.BoardUI
import Quillmere.IssueDetail

// A workflow status as a label tinted by its status category.
Label {
    id: badge

    // The status in its JSON form.
    required property var status

    readonly property color tint: SystemColors.named(DetailFormat.statusCategoryColorName(badge.status ?? {}))

    text: BoardFormat.shownName(badge.status?.name ?? "")
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.pixelSize: 11
    font.weight: Font.Medium
    color: badge.tint
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4

    background: Rectangle {
        radius: 4
        color: Qt.alpha(badge.tint, 0.15)
    }
}
