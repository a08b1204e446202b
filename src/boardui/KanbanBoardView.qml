pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The board area below the toolbar: one of five states (loading, load error, no board, no
// matching issues, the board), the columns side by side, and the "Cannot Move Issue" alert.
// Everything it shows comes from the board view model and every action goes back to it.
Rectangle {
    id: board

    required property var viewModel
    property var settings: null
    property var fieldDefinitions: ({})
    // The application state; the copied link is built from its stored site address.
    property var appState: null

    readonly property string state_: {
        const hasColumns = board.viewModel.hasColumns
        if (board.settings && board.settings.selectedBoardId !== null && board.settings.selectedBoardId !== undefined
                && !hasColumns && board.viewModel.isLoading)
            return "loading"
        if (board.viewModel.error && !hasColumns)
            return "error"
        if (!hasColumns)
            return "noBoard"
        const expiry = board.settings ? board.settings.doneColumnExpirationDays : 0
        if ((board.viewModel.filterActive || expiry > 0) && board.viewModel.filteredIssueCount === 0)
            return "noMatch"
        return "board"
    }

    // Moves rebuild the card lists at once, and the card that asked for one must not be
    // destroyed while its own handler still runs: they are carried out right after it.
    function moveIssue(item: var, columnId: string) {
        board.viewModel.moveIssue(item, columnId)
    }

    function moveIssueInDirection(key: string, direction: string) {
        board.viewModel.moveIssueInDirection(key, direction)
    }

    function changeStatus(key: string, transition: var) {
        board.viewModel.changeStatus(key, transition)
    }

    function reorderIssue(item: var, targetKey: string, placeBefore: bool) {
        board.viewModel.reorderIssue(item, targetKey, placeBefore)
    }

    // Whether the board's columns are on screen: a column that comes after them builds its
    // cards before it is drawn. Another board's columns come on screen anew.
    property bool columnsOnScreen: false

    // Notes the columns on screen once the columns that came together are all made.
    Timer {
        id: noteColumnsOnScreen
        interval: 0
        onTriggered: board.columnsOnScreen = columns.count > 0
    }

    // While a card is dragged near an edge of a column's list or of the board, that list or the
    // board scrolls towards the edge, a step per tick.
    property bool dragging: false
    property point dragPoint

    function autoScrollStep() {
        for (let i = 0; i < columns.count; ++i)
            columns.itemAt(i)?.autoScroll(board.dragPoint)
        const flickable = canvas.contentItem
        const point = canvas.mapFromItem(null, board.dragPoint.x, board.dragPoint.y)
        const edge = 48
        const step = point.x < edge ? -24 : point.x > canvas.width - edge ? 24 : 0
        if (step !== 0 && point.y >= 0 && point.y <= canvas.height)
            flickable.contentX = Math.max(0, Math.min(flickable.contentWidth - flickable.width,
                                                      flickable.contentX + step))
    }

    function copyLink(key: string) {
        const site = board.appState ? board.appState.siteUrl : ""
        if (site)
            BoardFormat.copyText(BoardFormat.browseLink(site, key))
    }

    // The notices over the board keep a little of it in sight either side.
    readonly property real noticeWidth: Math.min(board.width - 16, 640)

    color: SystemColors.dark ? Qt.darker(SystemColors.palette.window, 1.25) : Qt.rgba(0.918, 0.933, 0.957, 1)

    ColumnLayout {
        objectName: "loadingState"
        visible: board.state_ === "loading"
        anchors.centerIn: parent
        spacing: 16
        LoadingIndicator {
            objectName: "loadingIndicator"
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
            scale: 1.5
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Loading board...")
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: SystemColors.secondary
        }
        Text {
            objectName: "loadProgress"
            Layout.alignment: Qt.AlignHCenter
            visible: text !== ""
            text: board.viewModel.loadProgress
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: SystemColors.secondary
        }
    }

    ColumnLayout {
        objectName: "errorState"
        visible: board.state_ === "error"
        anchors.centerIn: parent
        spacing: 16
        MessageState {
            Layout.alignment: Qt.AlignHCenter
            symbol: "exclamationmark.triangle"
            symbolColor: SystemColors.named("red")
            headline: qsTr("Failed to load board")
            detail: board.viewModel.error ?? ""
        }
        Button {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Retry")
            highlighted: true
            onClicked: board.viewModel.startRefresh()
        }
    }

    MessageState {
        objectName: "noBoardState"
        visible: board.state_ === "noBoard"
        anchors.centerIn: parent
        symbol: "rectangle.3.group"
        headline: qsTr("No board selected")
        detail: qsTr("Select a project and board from the sidebar to get started.")
    }

    MessageState {
        objectName: "noMatchState"
        visible: board.state_ === "noMatch"
        anchors.centerIn: parent
        symbol: "magnifyingglass"
        headline: qsTr("No matching issues")
        detail: qsTr("Try adjusting your filters or search terms.")
    }

    ScrollView {
        id: canvas
        objectName: "boardState"
        visible: board.state_ === "board"
        anchors.fill: parent
        contentWidth: row.implicitWidth + 32
        contentHeight: availableHeight
        // Always in sight while the columns overflow, so the board's width shows.
        ScrollBar.horizontal.policy: contentWidth > availableWidth ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: ScrollBar.AlwaysOff

        // A tap on the canvas that no card takes clears the selection.
        MouseArea {
            width: Math.max(canvas.availableWidth, row.implicitWidth + 32)
            height: canvas.availableHeight
            onClicked: board.viewModel.selectedIssueKey = null
        }

        Row {
            id: row
            x: 16
            y: 16
            height: canvas.availableHeight - 32
            spacing: 12

            Repeater {
                id: columns
                model: board.viewModel.columnModel
                onItemAdded: {
                    if (!board.columnsOnScreen)
                        noteColumnsOnScreen.start()
                }
                onCountChanged: {
                    if (columns.count === 0)
                        board.columnsOnScreen = false
                }
                delegate: BoardColumnView {
                    height: row.height
                    buildListAtOnce: board.columnsOnScreen
                    settings: board.settings
                    selectedIssueKey: board.viewModel.selectedIssueKey
                    fieldDefinitions: board.fieldDefinitions
                    draggingIssueKey: board.viewModel.draggingIssueKey
                    onLoadTransitions: (key, done) => board.viewModel.loadTransitions(key, done)
                    onIssueSelected: key => board.viewModel.selectedIssueKey = key
                    onIssueDrop: (item, columnId) => Qt.callLater(board.moveIssue, item, columnId)
                    onToggleSwimlane: laneId => board.viewModel.toggleSwimlaneCollapsed(laneId)
                    onMoveIssue: (key, direction) => Qt.callLater(board.moveIssueInDirection, key, direction)
                    onChangeStatus: (key, transition) => Qt.callLater(board.changeStatus, key, transition)
                    onCopyLink: key => board.copyLink(key)
                    onDragMoved: point => {
                        board.dragPoint = point
                        board.dragging = true
                    }
                    onDragEnded: board.dragging = false
                    onReorder: (item, targetKey, placeBefore) => Qt.callLater(board.reorderIssue, item, targetKey,
                                                                              placeBefore)
                }
            }
        }
    }

    // Shift with the wheel scrolls the board sideways, over the cards as over the gaps between
    // columns; without Shift the wheel goes on to the column under the pointer.
    Item {
        anchors.fill: canvas
        visible: canvas.visible

        WheelHandler {
            objectName: "sidewaysWheel"
            acceptedModifiers: Qt.ShiftModifier
            target: null
            onWheel: event => {
                const flickable = canvas.contentItem
                const delta = event.angleDelta.y !== 0 ? event.angleDelta.y : event.angleDelta.x
                flickable.contentX = Math.max(0, Math.min(flickable.contentWidth - flickable.width,
                                                          flickable.contentX - delta))
            }
        }
    }

    // A load that failed while a board is on screen: the board stays, and says why it may be
    // out of date, with a way to try again. In a narrow board the reason takes the whole width,
    // with Retry below it.
    Rectangle {
        id: notice
        objectName: "loadFailureNotice"
        readonly property bool narrow: notice.width < 360
        visible: board.viewModel.hasColumns && (board.viewModel.error ?? "") !== ""
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: board.noticeWidth
        height: noticeGrid.implicitHeight + 12
        radius: 6
        color: SystemColors.palette.base
        border.color: SystemColors.named("red")

        GridLayout {
            id: noticeGrid
            anchors.fill: parent
            anchors.margins: 6
            anchors.leftMargin: notice.narrow ? 8 : 12
            columns: notice.narrow ? 2 : 3
            columnSpacing: 8
            rowSpacing: 4
            SymbolIcon {
                Layout.row: notice.narrow ? 1 : 0
                Layout.column: 0
                implicitWidth: 16
                implicitHeight: 16
                name: "exclamationmark.triangle"
                color: SystemColors.named("red")
            }
            BoundedMessage {
                objectName: "loadFailureText"
                Layout.row: 0
                Layout.column: notice.narrow ? 0 : 1
                Layout.columnSpan: notice.narrow ? 2 : 1
                Layout.fillWidth: true
                maximumHeight: 100
                text: qsTr("Could not refresh the board: %1").arg(board.viewModel.error ?? "")
            }
            Button {
                objectName: "loadFailureRetry"
                Layout.row: notice.narrow ? 1 : 0
                Layout.column: notice.narrow ? 1 : 2
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                text: qsTr("Retry")
                onClicked: board.viewModel.startRefresh()
            }
        }
    }

    // Notices about what the last load left off the board, one above the other.
    Column {
        visible: board.state_ === "board"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        anchors.horizontalCenter: parent.horizontalCenter
        width: board.noticeWidth
        spacing: 8

        // Jira kept sending pages: the board holds what came before the bound, and says so.
        Rectangle {
            objectName: "cutShortNotice"
            visible: board.viewModel.cutShortNotice !== ""
            width: parent.width
            height: cutShortText.implicitHeight + 12
            radius: 6
            color: SystemColors.palette.base
            border.color: SystemColors.named("orange")

            Label {
                id: cutShortText
                objectName: "cutShortText"
                anchors.fill: parent
                anchors.margins: 6
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                text: board.viewModel.cutShortNotice
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }

        // Issues the last load could not read are left out; this says which, and why.
        Rectangle {
            objectName: "undecodableIssuesNotice"
            visible: (board.viewModel.undecodableIssuesNotice ?? "") !== ""
            width: parent.width
            height: undecodableText.implicitHeight + 12
            radius: 6
            color: SystemColors.palette.base
            border.color: SystemColors.named("orange")

            Label {
                id: undecodableText
                objectName: "undecodableIssuesText"
                anchors.fill: parent
                anchors.margins: 6
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                text: board.viewModel.undecodableIssuesNotice ?? ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }

    Timer {
        interval: 16
        repeat: true
        running: board.dragging
        onTriggered: board.autoScrollStep()
    }

    // Over the whole window: the board beside the detail panel may be too narrow for its title.
    Dialog {
        id: moveAlert
        objectName: "moveAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(420, moveAlert.parent.width - 40)
        modal: true
        title: board.viewModel.moveOutcomeUnknown ? qsTr("Move Not Confirmed") : qsTr("Cannot Move Issue")
        standardButtons: Dialog.Ok
        // Read before it goes: a stray click beside it must not dismiss it unseen.
        closePolicy: Popup.CloseOnEscape
        // Set only while the move's board is shown, filtered to nothing or not.
        visible: (board.viewModel.moveErrorMessage ?? "") !== ""
        // Closed by OK or Escape, or by its board going, which told it elsewhere.
        onClosed: {
            if ((board.viewModel.moveErrorMessage ?? "") !== "")
                board.viewModel.clearMoveError()
        }

        contentItem: BoundedMessage {
            objectName: "moveAlertText"
            maximumHeight: Math.max(80, board.height / 2)
            text: board.viewModel.moveErrorMessage ?? ""
        }
    }
}
