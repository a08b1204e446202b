import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia
import Quillmere.BoardUI
import Quillmere.IssueDetail

// A video attachment, streamed into a private temporary file and played from it with play,
// pause and a position slider. It starts by itself once the player has loaded it and pauses
// while hidden; a file the player cannot play says so. Closed, it lets go of the player's
// pipeline, the file and the download at once.
LightboxWindow {
    id: lightbox

    // The player has read the file: it knows its tracks and its length.
    readonly property bool loaded: player.mediaStatus === MediaPlayer.LoadedMedia
                                   || player.mediaStatus === MediaPlayer.BufferingMedia
                                   || player.mediaStatus === MediaPlayer.BufferedMedia
                                   || player.mediaStatus === MediaPlayer.EndOfMedia
    // Random bytes named .mp4 need not end in an error: the player may load them as something
    // without a picture or a length.
    readonly property bool cannotPlay: player.error !== MediaPlayer.NoError
                                       || player.mediaStatus === MediaPlayer.InvalidMedia
                                       || lightbox.neverLoaded
                                       // The 6.4 linter does not know the player's 64-bit times.
                                       || (lightbox.loaded && (!player.hasVideo || player.duration <= 0)) // qmllint disable type
    property bool started: false
    // The player is still loading ten seconds after the whole file was written: seen with
    // files that are no video, it never gets further.
    property bool neverLoaded: false

    VideoDownload {
        id: download
        attachmentId: lightbox.attachment.id ?? ""
        filename: lightbox.attachment.filename ?? ""
        apiClient: lightbox.apiClient
    }

    Component.onCompleted: download.start()
    onVisibleChanged: if (!lightbox.visible) player.pause()
    onClosing: {
        player.stop()
        player.source = ""
        download.discard()
    }

    Timer {
        interval: 10000
        running: download.status === VideoDownload.Ready && player.mediaStatus === MediaPlayer.LoadingMedia
        onTriggered: lightbox.neverLoaded = true
    }

    MediaPlayer {
        id: player
        source: download.fileUrl
        videoOutput: output

        // Once, when the file is loaded: a paused video stays paused. Read from the player
        // itself: the bindings above may not have seen its change yet, and the tracks, the
        // length and the status may come in any order.
        function startWhenLoaded() {
            const status = player.mediaStatus
            if ((status === MediaPlayer.LoadedMedia || status === MediaPlayer.BufferedMedia)
                    && !lightbox.started && lightbox.visible && player.error === MediaPlayer.NoError
                    && player.hasVideo && player.duration > 0) { // qmllint disable type
                lightbox.started = true
                player.play()
            }
        }
        onMediaStatusChanged: player.startWhenLoaded()
        onHasVideoChanged: player.startWhenLoaded()
        onDurationChanged: player.startWhenLoaded()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8
        visible: download.status === VideoDownload.Ready && !lightbox.cannotPlay

        VideoOutput {
            id: output
            objectName: "videoOutput"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Button {
                objectName: "playPauseButton"
                text: player.playbackState === MediaPlayer.PlayingState ? qsTr("Pause") : qsTr("Play")
                onClicked: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
            }
            Slider {
                id: positionSlider
                objectName: "positionSlider"
                Layout.fillWidth: true
                from: 0
                // The 6.4 linter does not know the player's 64-bit times; they are numbers.
                to: Math.max(player.duration, 1) // qmllint disable type
                value: player.position // qmllint disable type
                enabled: player.seekable
                onMoved: player.setPosition(positionSlider.value)
            }
        }
    }

    ColumnLayout {
        objectName: "videoLoading"
        anchors.centerIn: parent
        spacing: 12
        visible: download.status === VideoDownload.Loading

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            scale: 1.5
            running: parent.visible
        }
        Label {
            text: qsTr("Loading video…")
            color: "white"
            font.pixelSize: 11
        }
    }

    ColumnLayout {
        objectName: "videoFailure"
        anchors.centerIn: parent
        spacing: 8
        visible: download.status === VideoDownload.Failed || lightbox.cannotPlay

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 36
            implicitHeight: 36
            name: "exclamationmark.triangle"
            color: "white"
        }
        Label {
            objectName: "videoFailureText"
            Layout.alignment: Qt.AlignHCenter
            text: lightbox.cannotPlay ? qsTr("This video cannot be played") : qsTr("Failed to load video")
            color: "white"
        }
        Label {
            objectName: "videoPlayerError"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: lightbox.width - 48
            visible: lightbox.cannotPlay && text.length > 0
            text: player.errorString
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: 11
        }
    }
}
