pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmere.BoardUI

// The parent choice: a filter, "None" and the candidate issues, the current choice ticked. It
// loads nothing, stores nothing and does not close itself.
Popup {
    id: popover

    property var candidates: []
    property bool isLoading: false
    property string filter: ""
    property var selected: null

    signal filterEdited(string filter)
    signal select(var issue)
    signal clear()

    // Key or summary containing the trimmed filter, any case.
    readonly property var filteredCandidates: {
        const text = popover.filter.trim().toLocaleLowerCase()
        if (text.length === 0)
            return popover.candidates
        return popover.candidates.filter(issue => issue.key.toLocaleLowerCase().indexOf(text) >= 0
                                         || (issue.fields?.summary ?? "").toLocaleLowerCase().indexOf(text) >= 0)
    }

    // Pushed inside the window when the button sits near its edge.
    margins: 8
    // Its search field takes the keys from the moment it opens.
    focus: true
    width: 320
    height: 320
    padding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TextField {
            objectName: "parentFilter"
            validator: OneLineValidator {}
            focus: true
            Layout.fillWidth: true
            Layout.margins: 8
            placeholderText: qsTr("Filter issues…")
            text: popover.filter
            onTextEdited: popover.filterEdited(text)
        }

        MenuSeparator { Layout.fillWidth: true }

        ItemDelegate {
            objectName: "noParentRow"
            Layout.fillWidth: true
            onClicked: popover.clear()
            contentItem: RowLayout {
                spacing: 8
                SymbolIcon {
                    implicitWidth: 16
                    implicitHeight: 16
                    name: "xmark"
                    color: SystemColors.secondary
                }
                Label { text: qsTr("None"); Layout.fillWidth: true }
                SymbolIcon {
                    visible: popover.selected === null || popover.selected === undefined
                    implicitWidth: 14
                    implicitHeight: 14
                    name: "checkmark"
                    color: SystemColors.accent
                }
            }
        }

        MenuSeparator { Layout.fillWidth: true }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: popover.isLoading
                running: visible
            }

            Label {
                objectName: "noCandidates"
                anchors.centerIn: parent
                visible: !popover.isLoading && popover.filteredCandidates.length === 0
                text: qsTr("No candidate parents")
                color: SystemColors.secondary
            }

            ListView {
                objectName: "parentCandidates"
                anchors.fill: parent
                visible: !popover.isLoading && popover.filteredCandidates.length > 0
                clip: true
                model: popover.filteredCandidates
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    width: ListView.view.width
                    onClicked: popover.select(row.modelData)
                    contentItem: RowLayout {
                        spacing: 8
                        Label {
                            text: row.modelData.key
                            textFormat: Text.PlainText
                            color: SystemColors.secondary
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.fields?.summary ?? ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        SymbolIcon {
                            visible: !!popover.selected && popover.selected.key === row.modelData.key
                            implicitWidth: 14
                            implicitHeight: 14
                            name: "checkmark"
                            color: SystemColors.accent
                        }
                    }
                }
            }
        }
    }
}
