import QtQuick

// Makes its component's item the moment it becomes active, filling it, and destroys the item
// when it goes inactive. A Loader inside the panel makes its item over later frames while the
// panel's rows are still being made, and the keys typed right after the click that opened an
// editor then find no editor to hold them.
Item {
    id: loader

    property bool active: false
    property Component sourceComponent
    // Given to each item as it is made.
    property var initialProperties: ({})
    property Item item: null

    function follow() {
        if (loader.active === (loader.item !== null))
            return
        if (loader.active) {
            const made = loader.sourceComponent.createObject(loader, loader.initialProperties)
            made.anchors.fill = loader
            loader.item = made
        } else {
            const gone = loader.item
            loader.item = null
            gone.visible = false
            gone.destroy()
        }
    }
    onActiveChanged: loader.follow()
    Component.onCompleted: loader.follow()
}
