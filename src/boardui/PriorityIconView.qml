import QtQuick
import Quillmere.BoardUI

EntityIconView {
    property var priority: null

    iconUrl: priority?.iconUrl ?? ""
    symbolChoice: BoardFormat.prioritySymbol(priority?.name ?? "")
}
