import QtQuick
import QtQuick.Layouts
import Quillmere.BoardUI
import Quillmere.IssueDetail

// The panel beside the board while a card is selected: the resize handle and the selected
// issue's detail view. It is as wide as the stored width allows in the detail column.
RowLayout {
    id: panel

    // The detail column's width.
    required property real columnWidth
    required property var settings
    required property string issueKey
    required property IssueDetailViewModel detailViewModel
    property string siteUrl
    // The REST client and the user service, handed through to the detail view.
    property var apiClient: null
    property var userService: null

    signal close()

    // An editor's page is read once more before the issue is left: the panel stays, hidden,
    // until that is done.
    readonly property bool readingLastEdits: detailView.readingLastEdits

    // Ends the edit open in the panel, as its Cancel does; false when none is open.
    function endEditing(): bool {
        return detailView.endEditing()
    }

    readonly property real panelWidth: BoardFormat.detailPanelWidth(panel.columnWidth, panel.settings.detailPanelWidth)

    spacing: 0
    // A GPU window's renderer keeps every batch it has built, each at the largest size it held,
    // so a long issue's text would keep growing the window's memory from one open to the next.
    // In a layer the panel has a renderer of its own, which goes when the panel closes.
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software

    PanelResizeHandle {
        Layout.fillHeight: true
        columnWidth: panel.columnWidth
        width_: panel.panelWidth
        onWidthWritten: width => panel.settings.detailPanelWidth = width
    }

    IssueDetailView {
        id: detailView
        objectName: "issueDetail"
        Layout.fillHeight: true
        Layout.preferredWidth: panel.panelWidth
        viewModel: panel.detailViewModel
        issueKey: panel.issueKey
        settings: panel.settings
        siteUrl: panel.siteUrl
        apiClient: panel.apiClient
        userService: panel.userService
        onClose: panel.close()
    }
}
