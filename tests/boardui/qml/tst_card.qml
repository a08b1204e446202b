import QtQuick
import QtTest
import Quillmere.BoardUI
import "Fixtures.js" as Fixtures

TestCase {
    id: testCase
    name: "IssueCard"
    width: 400
    height: 400
    visible: true
    when: windowShown

    Component {
        id: cardComponent
        IssueCardView {
            width: 280
        }
    }

    QtObject {
        id: everything
        property real fontSizeScale: 1
        property bool cardShowIssueType: true
        property bool cardShowPriority: true
        property bool cardShowAssignee: true
        property bool cardShowLabels: true
        property bool cardShowFixVersion: true
        property bool cardShowEpic: true
        property bool cardShowStoryPoints: true
        property bool cardShowDueDate: true
    }

    // Rows without anything to show are not even made.
    function shown(card, name) {
        const item = findChild(card, name)
        return item !== null && item.visible
    }

    function labelTexts(card) {
        const flow = findChild(card, "cardLabels")
        const texts = []
        for (let i = 0; i < flow.children.length; ++i) {
            const child = flow.children[i]
            if (!child.visible)
                continue
            if (child.text !== undefined)
                texts.push(child.text)
            else if (child.children.length === 1 && child.children[0].text !== undefined)
                texts.push(child.children[0].text)
        }
        return texts
    }

    // Service text is never read as markup: no picture is fetched, no tag disappears.
    function test_serviceTextIsPlain() {
        const markup = "<img src=\"http://127.0.0.1:9/x.png\"><b>bold</b>"
        const card = createTemporaryObject(cardComponent, testCase, {
            issue: Fixtures.issue("KAN-5", markup), settings: everything})
        const summary = findChild(card, "cardSummary")
        compare(summary.textFormat, Text.PlainText)
        compare(summary.text, markup)
        compare(findChild(card, "cardKey").textFormat, Text.PlainText)
    }

    function test_labels_data() {
        return [
            {tag: "three", labels: ["a", "b", "c"], shown: ["a", "b", "c"]},
            {tag: "five", labels: ["a", "b", "c", "d", "e"], shown: ["a", "b", "c", "+2"]},
        ]
    }

    function test_labels(data) {
        const card = createTemporaryObject(cardComponent, testCase, {
            issue: Fixtures.issue("KAN-1", "Labelled", {labels: data.labels}), settings: everything})
        verify(shown(card, "cardLabels"))
        compare(labelTexts(card), data.shown)
    }

    function test_rowsLeftOutWithoutData() {
        const card = createTemporaryObject(cardComponent, testCase, {
            issue: Fixtures.issue("KAN-2", "Bare", {labels: []}), settings: everything})
        verify(!shown(card, "cardLabels"))
        verify(!shown(card, "cardEpic"))
        verify(!shown(card, "cardDueDate"))
        verify(!shown(card, "cardStoryPoints"))
    }

    function test_versionsDueDateAndPoints() {
        const card = createTemporaryObject(cardComponent, testCase, {
            issue: Fixtures.issue("KAN-3", "Full", {fixVersions: [{name: "1.0"}, {name: "1.1"}], duedate: "TBD"}),
            storyPointsText: "2 pts", settings: everything})
        compare(findChild(card, "cardFixVersions").text, "1.0, 1.1")
        compare(findChild(card, "cardDueDate").text, "TBD")
        compare(String(findChild(card, "cardDueDate").color), String(SystemColors.secondary))
        verify(shown(card, "cardStoryPoints"))
    }

    // The chosen fields' lines, in their order; service text stays text; none, no block.
    function test_additionalFields() {
        const lines = [
            {id: "customfield_1", name: "Squad", kind: "text", text: "<b>Hearth</b>", flag: false, avatarURL: ""},
            {id: "customfield_2", name: "Flagged", kind: "flag", text: "", flag: true, avatarURL: ""},
            {id: "customfield_3", name: "Reviewer", kind: "user", text: "Ada", flag: false, avatarURL: ""},
        ]
        const card = createTemporaryObject(cardComponent, testCase, {
            issue: Fixtures.issue("KAN-6", "Fields"), settings: everything, additionalFields: lines})
        verify(shown(card, "cardAdditionalFields"))
        const text = findChild(findChild(card, "cardField:customfield_1"), "cardFieldValue")
        compare(text.text, "<b>Hearth</b>")
        compare(text.textFormat, Text.PlainText)
        verify(findChild(findChild(card, "cardField:customfield_2"), "cardFieldFlag").visible)
        verify(!findChild(findChild(card, "cardField:customfield_2"), "cardFieldValue").visible)
        compare(findChild(findChild(card, "cardField:customfield_3"), "cardFieldValue").text, "Ada")

        const bare = createTemporaryObject(cardComponent, testCase, {
            issue: Fixtures.issue("KAN-7", "No fields"), settings: everything})
        verify(!shown(bare, "cardAdditionalFields"))
    }

    function test_selectedCardHasTheAccentBorder() {
        const card = createTemporaryObject(cardComponent, testCase, {
            issue: Fixtures.issue("KAN-4", "Chosen"), settings: everything, isSelected: true})
        compare(card.border.width, 2)
        compare(String(card.border.color), String(SystemColors.accent))
    }
}
