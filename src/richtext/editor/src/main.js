// The editor page: one TipTap editor over an ADF document, driven by the application through
// window.editorAPI and talking back through window.webkit.messageHandlers.editorBridge.
import { Editor } from '@tiptap/core'
import { GapCursor } from '@tiptap/pm/gapcursor'
import { closeHistory } from '@tiptap/pm/history'
import { AllSelection, Selection, TextSelection } from '@tiptap/pm/state'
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

const placeholder = new URLSearchParams(window.location.search).get('placeholder') || ''
const editor = new Editor({
  element: document.getElementById('editor'),
  extensions: editorExtensions({ placeholder, suggestion }),
  content: adfToEditor(null),
  onUpdate: () => post('contentChanged'),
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

// A key as the editor's own key handling takes it; false when it leaves the key to the browser.
function pressKey(key, shiftKey = false) {
  const event = new KeyboardEvent('keydown', { key, shiftKey, bubbles: true, cancelable: true })
  return Boolean(editor.view.someProp('handleKeyDown', (handle) => handle(editor.view, event)))
}

// Backspace as the keyboard has it: the editor's own handling, else the character before the
// caret, as the browser would delete it (an emoji as a whole).
function deleteBackward() {
  if (pressKey('Backspace')) return
  const { empty, $from } = editor.state.selection
  if (!empty || $from.parentOffset === 0) return
  const before = $from.parent.textBetween(Math.max(0, $from.parentOffset - 2), $from.parentOffset)
  const size = before.length === 2 && /[\uDC00-\uDFFF]/.test(before[1]) && /[\uD800-\uDBFF]/.test(before[0]) ? 2 : 1
  editor.view.dispatch(editor.state.tr.delete($from.pos - size, $from.pos))
}

// Delete as the keyboard has it: the editor's own handling, else the character after the caret.
function deleteForward() {
  if (pressKey('Delete')) return
  const { empty, $from } = editor.state.selection
  if (!empty || $from.parentOffset === $from.parent.content.size) return
  const after = $from.parent.textBetween($from.parentOffset, Math.min($from.parent.content.size, $from.parentOffset + 2))
  const size = after.length === 2 && /[\uD800-\uDBFF]/.test(after[0]) && /[\uDC00-\uDFFF]/.test(after[1]) ? 2 : 1
  editor.view.dispatch(editor.state.tr.delete($from.pos, $from.pos + size))
}

// A caret key as the keyboard has it: the editor's own handling (beside a picture), else the
// browser's own move of the caret, by character, line or to the line's ends, which the editor
// then takes as its selection. Over a selection Left and Right only end it, at its start or its
// end; the other keys move on from where it got to.
function moveCaret(key, direction, granularity) {
  if (pressKey(key)) return
  const { selection } = editor.state
  if (!selection.empty) {
    const collapse = { ArrowLeft: -1, ArrowRight: 1 }[key]
    const place = collapse === undefined ? selection.head : collapse < 0 ? selection.from : selection.to
    editor.view.dispatch(editor.state.tr.setSelection(Selection.near(editor.state.doc.resolve(place), collapse || -1)))
    if (collapse !== undefined) return
  }
  browserMove('move', direction, granularity)
}

// The same key with Shift: the selection grows or shrinks from where it started. One of the
// whole document starts at its first text.
function extendSelection(key, direction, granularity) {
  if (pressKey(key, true)) return
  const { doc, selection } = editor.state
  if (selection instanceof AllSelection) {
    editor.view.dispatch(editor.state.tr.setSelection(TextSelection.between(doc.resolve(0), doc.resolve(doc.content.size))))
  }
  browserMove('extend', direction, granularity)
}

function browserMove(alter, direction, granularity) {
  const selection = window.getSelection()
  selection.modify(alter, direction, granularity)
  const { anchorNode, anchorOffset, focusNode, focusOffset } = selection
  if (!focusNode || !editor.view.dom.contains(focusNode) || !editor.view.dom.contains(anchorNode)) return
  const { doc } = editor.state
  const head = doc.resolve(editor.view.posAtDOM(focusNode, focusOffset))
  const moved = alter === 'move' ? Selection.near(head) : TextSelection.between(doc.resolve(editor.view.posAtDOM(anchorNode, anchorOffset)), head)
  editor.view.dispatch(editor.state.tr.setSelection(moved).scrollIntoView())
}

// The keys an editor held while this page was not there (HeldInput): text, a paste between two
// "\x16", and a control character for each other key.
const heldKeys = {
  '\n': () => { if (!pressKey('Enter')) editor.commands.splitBlock() },
  '\x08': deleteBackward,
  '\x7f': deleteForward,
  '\x02': () => moveCaret('ArrowLeft', 'backward', 'character'),
  '\x06': () => moveCaret('ArrowRight', 'forward', 'character'),
  '\x10': () => moveCaret('ArrowUp', 'backward', 'line'),
  '\x0e': () => moveCaret('ArrowDown', 'forward', 'line'),
  '\x01': () => moveCaret('Home', 'backward', 'lineboundary'),
  '\x05': () => moveCaret('End', 'forward', 'lineboundary'),
  '\x11': () => extendSelection('ArrowLeft', 'backward', 'character'),
  '\x12': () => extendSelection('ArrowRight', 'forward', 'character'),
  '\x13': () => extendSelection('ArrowUp', 'backward', 'line'),
  '\x14': () => extendSelection('ArrowDown', 'forward', 'line'),
  '\x15': () => extendSelection('Home', 'backward', 'lineboundary'),
  '\x17': () => extendSelection('End', 'forward', 'lineboundary'),
  '\x18': () => editor.commands.selectAll(),
  '\x1c': () => editor.commands.toggleBold(),
  '\x1d': () => editor.commands.toggleItalic(),
  '\x1e': () => editor.commands.toggleUnderline(),
  '\x1a': () => editor.commands.undo(),
  '\x19': () => editor.commands.redo(),
}
const heldInput = /\x16([^\x16]*)\x16|([\n\x08\x7f\x02\x06\x10\x0e\x01\x05\x11-\x15\x17-\x1a\x1c-\x1e])|([^\n\x08\x7f\x02\x06\x10\x0e\x01\x05\x11-\x1a\x1c-\x1e]+)/g

// Each held key that changes the text is a step of its own for undo: the keys come here at
// once, and would otherwise all be one.
function typeHeld(text) {
  for (const [, pasted, key, typed] of String(text).matchAll(heldInput)) {
    editor.view.dispatch(closeHistory(editor.state.tr))
    if (pasted !== undefined) editor.view.pasteText(pasted)
    else if (key !== undefined) heldKeys[key]()
    else editor.commands.insertContent({ type: 'text', text: typed })
  }
  // The caret stays in sight after them, as it does after keys typed here.
  editor.view.dispatch(editor.state.tr.scrollIntoView())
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
  // Types held keys at the caret, in order, as the keyboard would have.
  typeText: typeHeld,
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
