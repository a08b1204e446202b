pragma Singleton
import QtQuick

// The standard named colours of the board (epic colours, limits, due dates, icon tints) in
// their light and dark variants, and the secondary and tertiary text tones of the palette.
QtObject {
    id: colors

    readonly property SystemPalette palette: SystemPalette {}
    readonly property bool dark: palette.window.hslLightness < 0.5

    readonly property color secondary: Qt.alpha(palette.windowText, 0.55)
    readonly property color tertiary: Qt.alpha(palette.windowText, 0.3)
    readonly property color accent: palette.highlight

    function named(name: string): color {
        switch (name) {
        case "red": return dark ? "#ff453a" : "#ff3b30"
        case "orange": return dark ? "#ff9f0a" : "#ff9500"
        case "yellow": return dark ? "#ffd60a" : "#e6b800"
        case "green": return dark ? "#32d74b" : "#28cd41"
        case "teal": return dark ? "#6ac4dc" : "#59adc4"
        case "cyan": return dark ? "#64d2ff" : "#55bef0"
        case "blue": return dark ? "#0a84ff" : "#007aff"
        case "purple": return dark ? "#bf5af2" : "#af52de"
        case "pink": return dark ? "#ff375f" : "#ff2d55"
        case "brown": return dark ? "#ac8e68" : "#a2845e"
        case "gray": return dark ? "#98989d" : "#8e8e93"
        case "secondary": return secondary
        default: return palette.windowText
        }
    }
}
