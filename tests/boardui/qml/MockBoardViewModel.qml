import QtQuick

// Stands in for the board view model where a view needs only its plain properties: holds
// what the toolbar and the assignee filter read and counts the writes they make.
QtObject {
    property string swimlaneStrategy: "none"
    property string searchText
    property var filterUserAccountIds: []
    property bool filterIncludeUnassigned: false
    property bool isLoading: false
    property var lastRefreshTime: null

    property var searchWrites: []
    property int strategyWrites: 0
    property int refreshes: 0

    onSearchTextChanged: searchWrites = searchWrites.concat([searchText])
    onSwimlaneStrategyChanged: ++strategyWrites

    function startRefresh() { ++refreshes }
}
