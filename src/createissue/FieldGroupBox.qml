import QtQuick
import QtQuick.Controls

// A row of the form in a group box titled with the field's label, the box's width wide.
GroupBox {
    id: box

    property bool isRequired: false

    label: FieldLabel {
        width: box.width
        name: box.title
        isRequired: box.isRequired
    }
}
