// The editor page: one TipTap editor over an ADF document, driven by the application through
// window.editorAPI and talking back through window.webkit.messageHandlers.editorBridge.
import { Editor, Extension } from '@tiptap/core'
import { GapCursor } from '@tiptap/pm/gapcursor'
import { closeHistory } from '@tiptap/pm/history'
import { Plugin, Selection, TextSelection } from '@tiptap/pm/state'
import { adfToEditor, editorToADF } from './converter.js'
import { editorExtensions, setMediaFiles } from './extensions.js'

function post(type, payload) {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.editorBridge
  if (!handler) return
  handler.postMessage(payload === undefined ? { type } : { type, payload })
}

// The @mention suggestion: the application searches and shows the list; the page keeps the
// highlighted row and inserts the chosen person. Each search is a question with an id of its
// own, answered by id: answers come late and in any order, and only the one for the text now
// after the "@" is shown. An answer without an id is for the newest question still waiting.
// While it is on its way Enter and Tab wait for it.
const mention = {
  items: [],
  selectedIndex: 0,
  command: null,
  loading: false,
  chooseOnArrival: false,
  asked: 0,
  waiting: new Map(),
}

function caretRect(props) {
  const rect = props.clientRect && props.clientRect()
  return rect ? { x: rect.left, y: rect.top, height: rect.height } : undefined
}

function suggest(props) {
  mention.items = props.items || []
  mention.command = props.command
  mention.loading = Boolean(props.loading)
  if (mention.selectedIndex >= mention.items.length) mention.selectedIndex = 0
  // Enter or Tab that waited for this list takes its first person; one pressed for an earlier
  // text takes nobody from a later list.
  const choosing = mention.chooseOnArrival
  mention.chooseOnArrival = false
  if (choosing && !mention.loading && choose(mention.selectedIndex)) return
  post('mentionSuggest', {
    items: mention.items.map((item) => ({ accountId: String(item.accountId), displayName: String(item.displayName) })),
    selectedIndex: mention.selectedIndex,
    rect: caretRect(props),
  })
}

function choose(index) {
  const item = mention.items[index]
  if (!item || !mention.command) return false
  mention.command({ id: item.accountId, label: item.displayName })
  return true
}

const suggestion = {
  char: '@',
  // The list is for what the user types where the caret is: a document the application sets
  // (a draft shown again) opens none, and the list goes when the page loses the focus.
  shouldShow: ({ transaction }) => !transaction.getMeta('preventUpdate') && !transaction.getMeta('blur'),
  items: ({ query, signal }) => new Promise((resolve) => {
    const id = ++mention.asked
    mention.waiting.set(id, resolve)
    // A question the user typed past is let go; its answer finds nothing waiting.
    if (signal) signal.addEventListener('abort', () => { mention.waiting.delete(id); resolve([]) })
    post('mentionSearch', { query, id })
  }),
  render: () => ({
    onStart: (props) => { mention.selectedIndex = 0; suggest(props) },
    onUpdate: (props) => suggest(props),
    onKeyDown: ({ event }) => {
      if (mention.loading && (event.key === 'Enter' || event.key === 'Tab')) {
        mention.chooseOnArrival = true
        return true
      }
      if (!mention.items.length) return false
      if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
        const step = event.key === 'ArrowDown' ? 1 : mention.items.length - 1
        mention.selectedIndex = (mention.selectedIndex + step) % mention.items.length
        post('mentionUpdateSelection', { selectedIndex: mention.selectedIndex })
        return true
      }
      if (event.key === 'Enter' || event.key === 'Tab') return choose(mention.selectedIndex)
      if (event.key === 'Escape') {
        post('mentionSuggestEnd')
        return true
      }
      return false
    },
    onExit: () => {
      mention.items = []
      mention.command = null
      mention.loading = false
      mention.chooseOnArrival = false
      post('mentionSuggestEnd')
    },
  }),
}

// While the page takes keys the application held, every change counts as made when the first
// one was: undo then groups them by the pauses the application marks (endUndoStep), as it did
// when the user typed them, not by how long a busy machine took to give each one.
let heldKeysTime = null
const heldKeysUndo = Extension.create({
  name: 'heldKeysUndo',
  addProseMirrorPlugins: () => [new Plugin({
    filterTransaction: (transaction) => {
      if (heldKeysTime !== null) transaction.setTime(heldKeysTime)
      return true
    },
  })],
})

const placeholder = new URLSearchParams(window.location.search).get('placeholder') || ''
const editor = new Editor({
  element: document.getElementById('editor'),
  extensions: [...editorExtensions({ placeholder, suggestion }), heldKeysUndo],
  content: adfToEditor(null),
  onUpdate: () => post('contentChanged'),
  editorProps: {
    // A key pressed is the user's own: where it puts the caret counts, even at the start of the
    // text soon after the focus came, where the editor otherwise takes the browser for having put
    // it there itself and puts the caret back.
    handleKeyDown: (view) => {
      view.input.lastFocus = 0
      return false
    },
  },
})

// The page's focus in the editor at once (TipTap's own focus waits for the next frame, and keys
// sent before it would miss the editor), then the caret there, scrolled into sight: the editor
// scrolls only to a caret it has the focus for.
function placeCaret(selection) {
  editor.view.focus()
  editor.view.dispatch(editor.state.tr.setSelection(selection).scrollIntoView())
}

// The caret after the last text. After a block the editor keeps as it came (a picture, a table)
// the caret goes below it, never onto it, or the first key typed would replace it.
function caretAtEnd() {
  const { doc } = editor.state
  let selection = Selection.atEnd(doc)
  const $end = doc.resolve(doc.content.size)
  if (!(selection instanceof TextSelection) && GapCursor.valid($end)) selection = new GapCursor($end)
  placeCaret(selection)
}

// The caret at the end of the document's top-level block `index` (from 0): a reply is written
// on the line under its quotation, above what the user had written before. Without such a
// block, at the end.
function caretInBlock(index) {
  const { doc } = editor.state
  if (!Number.isInteger(index) || index < 0 || index >= doc.childCount) {
    caretAtEnd()
    return
  }
  let end = 0
  for (let block = 0; block <= index; block += 1) end += doc.child(block).nodeSize
  placeCaret(Selection.near(doc.resolve(end - 1), -1))
}

// A document the application sets is where undo stops: no step of the user's. It goes in whole
// or not at all: a document the editor cannot hold throws, and the page keeps what it had.
function setDocument(adf) {
  editor.chain()
    .setMeta('addToHistory', false)
    .setContent(adfToEditor(adf, editor.schema), { emitUpdate: false, errorOnInvalidContent: true })
    .run()
}

window.editorAPI = {
  getADF: () => editorToADF(editor.getJSON()),
  setADF: setDocument,
  setEditable: (editable) => editor.setEditable(Boolean(editable), false),
  // The answer to the search with that id, or without one to the newest search still waiting.
  provideMentionResults: (users, id) => {
    const question = id === undefined ? [...mention.waiting.keys()].at(-1) : id
    const resolve = mention.waiting.get(question)
    if (!resolve) return
    mention.waiting.delete(question)
    resolve(Array.isArray(users) ? users : [])
  },
  commitMention: (index) => { choose(index) },
  clear: () => setDocument(null),
  focus: caretInBlock,
  // Keys the application held that only type text, typed as the browser types them: each
  // character through the editor's own text input (its typing shortcuts, the @mention list),
  // where the caret is now. Hundreds of them go in at once, instead of a key event each.
  typeText: (text) => {
    const { view } = editor
    if (!editor.isEditable) return
    // As a key does: where the browser last put the caret (a caret key just before) counts.
    view.domObserver.forceFlush(true)
    for (const character of String(text)) {
      const { selection } = view.state
      const { from, to } = selection
      // The browser types into a text selection within one block; the editor replaces any other.
      const inText = selection instanceof TextSelection && selection.$from.sameParent(selection.$to)
      const deflt = () => (inText ? view.state.tr.insertText(character, from, to) : view.state.tr.insertText(character))
        .scrollIntoView()
      if (!view.someProp('handleTextInput', (handle) => handle(view, from, to, character, deflt))) view.dispatch(deflt())
    }
  },
  // A middle click's text, pasted at the caret as the page pastes it.
  paste: (text) => editor.view.pasteText(String(text)),
  // What is typed next is a step of its own for undo, as after a pause in the typing: keys the
  // application held go in at once, and it marks where the user paused.
  endUndoStep: () => editor.view.dispatch(closeHistory(editor.state.tr)),
  // Keys the application held go in from now until takingHeldKeys(false).
  takingHeldKeys: (taking) => { heldKeysTime = taking ? Date.now() : null },
  // Takes in where the browser put the caret and what it changed, which the editor otherwise
  // reads a moment later.
  readCaret: () => editor.view.domObserver.flush(),
  // A key waits for the answer it asked for: Enter or Tab for the @mention's people to choose
  // from. Keys after it land after the person it chooses.
  isBusy: () => mention.chooseOnArrival,
  isEmpty: () => editor.isEmpty,
  // { mediaId: "name (size)" } of the files, shown on the media blocks.
  setMediaFiles,
}

// A click in the box below or beside the text puts the caret at the end, as in a text field.
document.getElementById('editor-container').addEventListener('mousedown', (event) => {
  if (editor.view.dom.contains(event.target)) return
  event.preventDefault()
  caretAtEnd()
})

post('ready')
