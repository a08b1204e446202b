import QtQuick
import QtQuick.Controls

// A row of the form in a group box headed by the field's label, the box's width wide; the label
// shows the name cleaned, so the box's own title stays unset.
GroupBox {
    id: box

    property string fieldName
    property bool isRequired: false

    label: FieldLabel {
        width: box.width
        name: box.fieldName
        isRequired: box.isRequired
    }
}
