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

    // Whether the layouts between the item and the card have laid it out.
    function settled(item, card) {
        for (let at = item; at && at !== card; at = at.parent) {
            if (isPolishScheduled(at))
                return false
        }
        return !isPolishScheduled(card)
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

    // The footer lays out the estimate chip and the due date side by side whatever order they
    // arrive in: with the issue, after it, when their switches are turned on later, or when the
    // card is made in pieces over several frames, as a board's list makes its cards, and widened
    // before its first frame, as a column on a board's first showing takes its width. Checked on
    // the drawn card: the chip's tinted background shows left of its text, and the date starts
    // after the chip ends.
    function test_footerChipsWhateverTheirOrder_data() {
        return [
            {tag: "estimate before the issue", steps: ["points", "issue"]},
            {tag: "issue before the estimate", steps: ["issue", "points"]},
            {tag: "switches turned on last", steps: ["points", "issue", "switches"]},
            {tag: "card made in pieces, then widened", steps: []},
            {tag: "switches turned on, then widened", steps: ["narrow", "points", "issue", "switches and width"]},
        ]
    }

    // The card made in pieces, destroyed after its test.
    property Item cardInPieces: null

    function cleanup() {
        if (cardInPieces)
            cardInPieces.destroy()
        cardInPieces = null
    }

    // Made narrower than it ends, and widened the moment it is whole, before any frame lays it out.
    function makeCardInPieces() {
        const incubator = cardComponent.incubateObject(testCase, {
            width: 200, issue: Fixtures.issue("NOVA-6", "Due soon", {duedate: "2026-11-18"}),
            storyPointsText: "3 pts", settings: everything}, Qt.Asynchronous)
        incubator.onStatusChanged = status => {
            if (status === Component.Ready)
                incubator.object.width = 280
        }
        tryVerify(() => incubator.status !== Component.Loading)
        compare(incubator.status, Component.Ready)
        compare(incubator.object.width, 280)
        cardInPieces = incubator.object
        return cardInPieces
    }

    function test_footerChipsWhateverTheirOrder(data) {
        footerSwitches.cardShowStoryPoints = false
        footerSwitches.cardShowDueDate = false
        const card = data.steps.length === 0 ? makeCardInPieces() : createTemporaryObject(cardComponent, testCase, {
            settings: data.steps.includes("switches") ? footerSwitches : everything})
        for (const step of data.steps) {
            if (step === "narrow")
                card.width = 100
            else if (step === "points")
                card.storyPointsText = "3 pts"
            else if (step === "issue")
                card.issue = Fixtures.issue("NOVA-6", "Due soon", {duedate: "2026-11-18"})
            else {
                footerSwitches.cardShowStoryPoints = true
                footerSwitches.cardShowDueDate = true
                if (step === "switches and width")
                    card.width = 280
            }
            wait(0)
        }
        let chip = null
        let due = null
        tryVerify(() => (chip = findChild(card, "cardStoryPoints")) && (due = findChild(card, "cardDueDate"))
                        && settled(chip, card) && settled(due, card))
        const chipLeft = chip.mapToItem(card, 0, 0).x
        const chipRight = chip.mapToItem(card, chip.width, 0).x
        const dueLeft = due.mapToItem(card, 0, 0).x
        verify(chipRight <= dueLeft, "the estimate ends at " + chipRight + ", the due date starts at " + dueLeft)

        const image = grabImage(card)
        const middle = Math.round(chip.mapToItem(card, 0, chip.height / 2).y)
        const background = image.pixel(Math.round(card.width / 2), middle)
        const tinted = image.pixel(Math.round(chipLeft + 2), middle)
        verify(!Qt.colorEqual(tinted, background), "the estimate's chip has no background at " + chipLeft)
    }

    QtObject {
        id: footerSwitches
        property real fontSizeScale: 1
        property bool cardShowIssueType: true
        property bool cardShowPriority: true
        property bool cardShowAssignee: true
        property bool cardShowLabels: false
        property bool cardShowFixVersion: false
        property bool cardShowEpic: false
        property bool cardShowStoryPoints: false
        property bool cardShowDueDate: false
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
