import QtQuick

EntityIconView {
    property var priority: null

    iconUrl: priority?.iconUrl ?? ""
    symbolChoice: BoardFormat.prioritySymbol(priority?.name ?? "")
}
