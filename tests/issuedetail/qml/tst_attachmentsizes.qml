import QtQuick
import QtTest
import Quillmere.IssueDetail

// A file's size reads the same on its gallery tile and on its tile waiting for upload.
TestCase {
    id: testCase
    name: "AttachmentSizes"
    width: 300
    height: 300
    visible: true
    when: windowShown

    Component {
        id: galleryTile
        AttachmentThumbnailView {}
    }

    Component {
        id: pendingTile
        PendingAttachmentTile {}
    }

    function test_sizes_data() {
        return [
            {tag: "bytes", size: 288, text: "288 bytes"},
            {tag: "empty", size: 0, text: "Zero KB"},
            {tag: "kilobytes", size: 12400, text: "12 KB"}
        ]
    }

    function test_sizes(data) {
        const gallery = createTemporaryObject(galleryTile, testCase, {
            attachment: {id: "1", filename: "notes.txt", mimeType: "text/plain", size: data.size}
        })
        const pending = createTemporaryObject(pendingTile, testCase, {
            attachmentId: "p1", filename: "notes.txt", previewSource: "", size: data.size, error: ""
        })
        compare(findChild(gallery, "attachmentSize").text, data.text)
        compare(findChild(pending, "pendingAttachmentSize").text, data.text)
    }
}
