import QtQuick
import Quillmere.BoardUI

EntityIconView {
    property var issueType: null

    iconUrl: issueType?.iconUrl ?? ""
    symbolChoice: BoardFormat.issueTypeSymbol(issueType?.name ?? "")
}
