pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.App
import Quillmere.BoardUI

// The strip above the board: grouping, assignee filter, search, refresh with the time of the
// last load, and the settings window. Every choice goes straight into the board view model.
Rectangle {
    id: toolbar

    required property var viewModel
    property var assignableUsers: []
    property bool isLoadingUsers: false
    // Why the last load of the users or of the field definitions failed; empty while it has not.
    property string usersError
    property string fieldsError
    // The search waits this long after the last keystroke before it filters.
    property int searchDelay: 300
    // While the sidebar is hidden, the toolbar offers the button that shows it again.
    property bool showsSidebarButton: false
    // "New Issue" needs a chosen project.
    property bool canCreateIssue: false

    signal loadUsersIfNeeded()
    signal openSettings()
    signal showSidebar()
    signal newIssue()
    signal refresh()
    signal retry()

    readonly property var groupings: [
        {label: qsTr("No Group"), strategy: "none"},
        {label: qsTr("By Epic"), strategy: "epic"},
        {label: qsTr("By Assignee"), strategy: "assignee"},
        {label: qsTr("By Parent"), strategy: "parentChild"}
    ]
    readonly property string groupingLabel: {
        const strategy = toolbar.viewModel.swimlaneStrategy
        if (strategy === "none")
            return qsTr("Group")
        const entry = toolbar.groupings.find(grouping => grouping.strategy === strategy)
        return entry ? entry.label : qsTr("Group")
    }
    // The text this toolbar last wrote into the filter; any other text there was written elsewhere.
    property string writtenSearchText

    // The field shows the filter's text when the toolbar comes on screen.
    function takeSearchTextFromFilter() {
        debounce.stop()
        toolbar.writtenSearchText = toolbar.viewModel?.searchText ?? ""
        searchField.text = toolbar.writtenSearchText
    }

    onViewModelChanged: toolbar.takeSearchTextFromFilter()
    Component.onCompleted: toolbar.takeSearchTextFromFilter()

    function focusSearch() {
        searchField.forceActiveFocus()
    }

    function writeSearchText(text: string) {
        toolbar.writtenSearchText = text
        toolbar.viewModel.searchText = text
    }

    readonly property bool searchHasFocus: searchField.activeFocus
    readonly property bool hasSearchText: searchField.text !== ""

    function clearSearch() {
        debounce.stop()
        searchField.text = ""
        toolbar.writtenSearchText = ""
        toolbar.viewModel.searchText = ""
    }

    implicitHeight: row.implicitHeight + 16
    color: SystemColors.palette.window

    // A filter reset elsewhere (another project chosen) empties the field too, so the field
    // never shows text that no longer filters.
    Connections {
        target: toolbar.viewModel
        function onSearchTextChanged() {
            if (toolbar.viewModel.searchText !== toolbar.writtenSearchText)
                toolbar.takeSearchTextFromFilter()
        }
    }

    Timer {
        id: debounce
        objectName: "searchDebounce"
        interval: toolbar.searchDelay
        property string pendingText
        onTriggered: toolbar.writeSearchText(pendingText)
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12

        ToolButton {
            objectName: "showSidebar"
            visible: toolbar.showsSidebarButton
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Show Sidebar")
            contentItem: SymbolIcon {
                implicitWidth: 16
                implicitHeight: 16
                name: "sidebar.left"
                color: SystemColors.palette.buttonText
            }
            onClicked: toolbar.showSidebar()
        }

        ToolButton {
            id: groupingButton
            objectName: "groupingButton"
            text: toolbar.groupingLabel
            onClicked: groupingMenu.popup(groupingButton, 0, groupingButton.height)

            Menu {
                id: groupingMenu
                objectName: "groupingMenu"
                Repeater {
                    model: toolbar.groupings
                    delegate: PlainMenuItem {
                        required property var modelData
                        text: modelData.label
                        readonly property bool isCurrent: toolbar.viewModel.swimlaneStrategy === modelData.strategy
                        checkable: true
                        checked: isCurrent
                        // A click toggles the check; the current grouping keeps it.
                        onTriggered: {
                            if (!isCurrent)
                                toolbar.viewModel.swimlaneStrategy = modelData.strategy
                            checked = Qt.binding(() => isCurrent)
                        }
                    }
                }
            }
        }

        Rectangle {
            implicitWidth: 1
            implicitHeight: 20
            color: SystemColors.palette.mid
        }

        UserFilterPopover {
            objectName: "userFilterButton"
            viewModel: toolbar.viewModel
            assignableUsers: toolbar.assignableUsers
            isLoadingUsers: toolbar.isLoadingUsers
            usersError: toolbar.usersError
            onLoadUsersIfNeeded: toolbar.loadUsersIfNeeded()
            onRetry: toolbar.retry()
        }

        Rectangle {
            // Narrowed by the detail panel or the smallest window beside the sidebar, the field
            // shrinks, and its text stays inside it.
            Layout.minimumWidth: 80
            Layout.maximumWidth: 250
            Layout.fillWidth: true
            implicitWidth: 250
            clip: true
            // The clear button comes with the first character: its room is kept from the start,
            // so typing never grows the toolbar.
            implicitHeight: Math.max(search.implicitHeight, clearSearchButton.implicitHeight) + 16
            radius: 8
            color: SystemColors.palette.base

            RowLayout {
                id: search
                anchors.fill: parent
                anchors.margins: 8
                SymbolIcon {
                    implicitWidth: 14
                    implicitHeight: 14
                    name: "magnifyingglass"
                    color: SystemColors.secondary
                }
                TextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Search issues...")
                    background: null
                    padding: 0
                    // A line pasted with its line breaks searches as the one line it shows.
                    validator: OneLineValidator {}
                    onTextEdited: {
                        debounce.pendingText = text
                        debounce.restart()
                    }
                }
                ToolButton {
                    id: clearSearchButton
                    objectName: "clearSearchButton"
                    visible: searchField.text !== ""
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                    contentItem: SymbolIcon {
                        name: "xmark.circle.fill"
                        color: SystemColors.secondary
                    }
                    onClicked: {
                        toolbar.clearSearch()
                        // Emptying the field is a change of its own: it writes once more, later.
                        debounce.pendingText = ""
                        debounce.restart()
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
        }

        // The cards' field definitions failed to load: their fields show only what the cards
        // carry until a retry brings them.
        ToolButton {
            id: fieldsFailure
            objectName: "fieldsFailure"
            visible: toolbar.fieldsError !== ""
            // Jira's reason may be long: the tip stays while the pointer goes over to it to
            // scroll, and a moment longer on the way there.
            PlainToolTip {
                id: fieldsFailureTip
                objectName: "fieldsFailureTip"
                visible: fieldsFailure.visible
                         && (fieldsFailure.hovered || fieldsFailureTip.underPointer || leavingFieldsFailure.running)
                text: qsTr("Could not load field definitions. Click to retry.\n%1").arg(toolbar.fieldsError)
            }
            Timer {
                id: leavingFieldsFailure
                interval: 400
            }
            onHoveredChanged: {
                if (!fieldsFailure.hovered)
                    leavingFieldsFailure.restart()
            }
            contentItem: SymbolIcon {
                implicitWidth: 16
                implicitHeight: 16
                name: "exclamationmark.triangle"
                color: SystemColors.named("red")
            }
            onClicked: toolbar.retry()
        }

        RowLayout {
            spacing: 8
            ToolButton {
                objectName: "refreshButton"
                enabled: !toolbar.viewModel.isLoading
                contentItem: RefreshIcon {
                    objectName: "refreshIcon"
                    isRefreshing: toolbar.viewModel.isLoading
                    color: SystemColors.palette.buttonText
                }
                onClicked: toolbar.refresh()
            }
            Text {
                objectName: "lastRefreshTime"
                visible: !!toolbar.viewModel.lastRefreshTime
                text: toolbar.viewModel.lastRefreshTime ? Qt.formatTime(toolbar.viewModel.lastRefreshTime, "HH:mm") : ""
                textFormat: Text.PlainText
                font.pixelSize: 10
                color: SystemColors.secondary
                Layout.topMargin: 1
            }
        }

        ToolButton {
            objectName: "newIssueButton"
            text: qsTr("New Issue")
            enabled: toolbar.canCreateIssue
            onClicked: toolbar.newIssue()
        }

        ToolButton {
            objectName: "settingsButton"
            contentItem: SymbolIcon {
                implicitWidth: 16
                implicitHeight: 16
                name: "gearshape"
                color: SystemColors.palette.buttonText
            }
            onClicked: toolbar.openSettings()
        }
    }
}
