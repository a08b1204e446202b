import QtQuick
import QtWebChannel
import QtWebEngine
import Quillmere.RichText

// The rich-text editor: the editor page in a web view, kept in step with `adfContent`. Edits
// made in the page are written back to `adfContent`; a document set from outside is sent to
// the page. Ctrl+Enter submits.
Item {
    id: root

    // The document's ADF JSON, or null.
    property var adfContent: null
    property bool isEditable: true
    property string placeholder
    // For @mention suggestions; without it the page is offered nobody.
    property UserService userService

    // After an edit of the page has been written to adfContent.
    signal contentChanged()
    // After Ctrl+Enter, once adfContent holds the page's document.
    signal submit()

    implicitWidth: 400
    implicitHeight: 160

    onAdfContentChanged: coordinator.document = root.adfContent

    TipTapCoordinator {
        id: coordinator

        page: editorPage
        userService: root.userService
        editable: root.isEditable
        document: root.adfContent

        onDocumentWritten: root.adfContent = coordinator.document
        onContentEdited: root.contentChanged()
        onSubmitted: root.submit()
    }

    WebEngineEditorPage {
        id: editorPage

        inWindow: root.Window.window !== null
        onEvaluationRequested: (requestId, script) => web.runJavaScript(script, answer => editorPage.complete(requestId, answer))
    }

    WebChannel {
        id: channel
    }

    WebEngineView {
        id: web

        objectName: "editorWebView"
        anchors.fill: parent
        backgroundColor: "transparent"
        webChannel: channel

        onLoadingChanged: loadRequest => {
            if (loadRequest.status === WebEngineView.LoadSucceededStatus)
                coordinator.navigationFinished(true, "")
            else if (loadRequest.status === WebEngineView.LoadFailedStatus)
                coordinator.navigationFinished(false, loadRequest.errorString)
        }
        // The page is the editor and nothing else: links in it do not navigate the view.
        onNavigationRequested: request => {
            if (request.navigationType === WebEngineNavigationRequest.LinkClickedNavigation)
                request.action = WebEngineNavigationRequest.IgnoreRequest
        }
        onNewWindowRequested: request => {}

        Component.onCompleted: {
            channel.registerObject("editorBridge", coordinator.bridge)
            web.userScripts.collection = [
                {
                    name: "editorBridge",
                    sourceCode: EditorPageSource.bridgeScript,
                    injectionPoint: WebEngineScript.DocumentCreation,
                    worldId: WebEngineScript.MainWorld
                },
                {
                    name: "submitShortcut",
                    sourceCode: EditorPageSource.submitShortcutScript,
                    injectionPoint: WebEngineScript.DocumentReady,
                    worldId: WebEngineScript.MainWorld
                }
            ]
            if (EditorPageSource.hasBundledPage)
                web.url = EditorPageSource.bundledPageUrl(root.placeholder)
            else
                web.loadHtml(EditorPageSource.fallbackPage(root.placeholder))
        }
    }

    MentionSuggestionView {
        viewModel: coordinator.mentionPanel
    }
}
