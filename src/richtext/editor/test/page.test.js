import assert from 'node:assert/strict'
import { test } from 'node:test'
import { JSDOM } from 'jsdom'

// The editor page as the web view loads it, in a document of jsdom: its own script, its own
// window.editorAPI, and the messages it posts.
let pages = 0
async function openPage() {
  const dom = new JSDOM('<!DOCTYPE html><div id="editor-container"><div id="editor"></div></div>', {
    url: 'file:///editor/index.html?placeholder=Enter%20description...',
    pretendToBeVisual: true,
  })
  const { window } = dom
  // jsdom lays nothing out: a range has no boxes, and the editor scrolling to its caret finds none.
  window.Range.prototype.getClientRects = () => []
  window.Range.prototype.getBoundingClientRect = () => new window.DOMRect()
  const posted = []
  window.webkit = { messageHandlers: { editorBridge: { postMessage: (message) => posted.push(message) } } }
  for (const name of ['window', 'document', 'navigator', 'Node', 'Element', 'HTMLElement', 'KeyboardEvent',
    'MutationObserver', 'getComputedStyle', 'requestAnimationFrame', 'cancelAnimationFrame']) {
    Object.defineProperty(globalThis, name, { value: window[name], configurable: true, writable: true })
  }
  // A page of its own each time: the module runs anew under another address.
  pages += 1
  await import(`../src/main.js?page=${pages}`)
  const editorElement = window.document.querySelector('.ProseMirror')
  return {
    api: window.editorAPI,
    posted,
    editorElement,
    // A key with Ctrl held, as the keyboard gives it to the editor.
    pressCtrl: (key) => editorElement.dispatchEvent(
      new window.KeyboardEvent('keydown', { key, ctrlKey: true, bubbles: true, cancelable: true })),
    // Typing as the editor takes it from the keyboard (jsdom has no editing of its own): "\n" is
    // Enter and "\b" Backspace, through the editor's keys; other text goes in as typed input.
    type: (typed) => {
      const { view } = editorElement.editor
      for (const character of typed) {
        const key = { '\n': 'Enter', '\b': 'Backspace' }[character]
        if (key) {
          const event = new window.KeyboardEvent('keydown', { key, bubbles: true, cancelable: true })
          if (view.someProp('handleKeyDown', (handle) => handle(view, event))) continue
          const { from, to, empty } = view.state.selection
          if (key === 'Enter') editorElement.editor.commands.splitBlock()
          else if (!empty) view.dispatch(view.state.tr.delete(from, to))
          else if (view.state.selection.$from.parentOffset > 0) view.dispatch(view.state.tr.delete(from - 1, from))
          continue
        }
        window.editorAPI.typeText(character)
      }
    },
    close: () => window.close(),
  }
}

const doc = (...content) => ({ version: 1, type: 'doc', content })
const p = (...content) => ({ type: 'paragraph', content })
const text = (value, ...marks) => (marks.length ? { type: 'text', text: value, marks } : { type: 'text', text: value })

// A document's JSON goes to the page in slices when it is long, as the application sends it.
function sendInSlices(page, adf) {
  const json = JSON.stringify(adf)
  const incoming = []
  for (let from = 0; from < json.length; from += 256 * 1024) incoming.push(json.slice(from, from + 256 * 1024))
  assert.ok(incoming.length > 1)
  page.api.setADF(JSON.parse(incoming.join('')))
}

const loaded = doc(p(text('Offer a reading font with heavier letter bottoms.')))
const quote = doc(
  { type: 'blockquote', content: [p(text('Ann Lee wrote: ', { type: 'em' }), text('Ship it on Friday'))] },
  { type: 'paragraph' })
const long = doc(...Array.from({ length: 3000 }, (_, i) => p(text(`"Absatz" ${i + 1} \\ `.repeat(8)))))

// What the application sets (and what the user typed before), in order: undo stops at the last
// document set.
const undoCases = [
  { name: 'a description as loaded', steps: [{ set: loaded }] },
  { name: 'a draft restored on return', steps: [{ set: loaded }, { set: doc(p(text('Offer a reading font, edited'))) }] },
  { name: "a reply's quote in an empty composer", steps: [{ set: null }, { set: quote }] },
  { name: 'a composer emptied after a post', steps: [{ set: null }, { typed: 'posted words' }, { set: null }] },
  { name: 'a long document sent in slices', steps: [{ set: long, slices: true }] },
]

for (const { name, steps } of undoCases) {
  test(`undo stops at ${name}`, async () => {
    const page = await openPage()
    try {
      for (const step of steps) {
        if ('typed' in step) page.type(step.typed)
        else if (step.slices) sendInSlices(page, step.set)
        else page.api.setADF(step.set)
      }
      const last = steps.at(-1).set
      const set = page.api.getADF()
      assert.deepEqual(set, last || doc())
      page.api.focus()
      page.type('X')
      assert.notDeepEqual(page.api.getADF(), set)
      for (let press = 1; press <= 3; press += 1) {
        page.pressCtrl('z')
        assert.deepEqual(page.api.getADF(), set, `after Ctrl+Z number ${press}`)
      }
      page.pressCtrl('y')
      assert.notDeepEqual(page.api.getADF(), set)
    } finally {
      page.close()
    }
  })
}

// Nodes of shapes the read view skips: the editor keeps each as it came, shows the rest, and an
// edit beside it gives it back untouched.
const malformedCases = [
  { name: 'a paragraph whose content is a text', node: { type: 'paragraph', content: 'not a list' } },
  { name: 'a text whose text is a number', node: p(text('Price: '), { type: 'text', text: 42 }) },
  { name: 'a list item whose content is an object',
    node: { type: 'bulletList', content: [{ type: 'listItem', content: { type: 'paragraph', content: [text('one')] } }] } },
  { name: 'a text among the blocks', node: text('stray') },
]

for (const { name, node } of malformedCases) {
  test(`the page takes ${name} and keeps it through an edit`, async () => {
    const page = await openPage()
    try {
      const adf = doc(p(text('Before')), node, p(text('After')))
      page.api.setADF(adf)
      assert.deepEqual(page.api.getADF(), adf)
      assert.match(page.editorElement.textContent, /^Before.*After$/s)
      page.api.focus()
      page.type(' and more')
      assert.deepEqual(page.api.getADF(), doc(p(text('Before')), node, p(text('After and more'))))
    } finally {
      page.close()
    }
  })
}

// Each kind of block the user splits with Enter at its start: the block holding "abcd" with an
// identity and an alignment of its own, and the blocks the new line above it makes with it.
const centred = { type: 'alignment', attrs: { align: 'center' } }
const owned = (localId, value) => ({ type: 'paragraph', attrs: { localId }, marks: [centred], content: [text(value)] })
const listItems = (type, above, original) => ({ type, content: [
  ...above.map((line) => ({ type: 'listItem', content: [line] })),
  { type: 'listItem', attrs: { localId: 'i-1' }, content: [original] }] })
const splitKinds = [
  { name: 'paragraph', original: owned('p-1', 'abcd'), blocks: (above, original) => [...above, original] },
  { name: 'heading', original: { type: 'heading', attrs: { level: 2, localId: 'h-1' }, marks: [centred], content: [text('abcd')] },
    blocks: (above, original) => [...above, original] },
  { name: 'quoted paragraph', original: owned('p-2', 'abcd'),
    blocks: (above, original) => [{ type: 'blockquote', content: [...above, original] }] },
  { name: 'bullet list item', original: owned('p-3', 'abcd'), blocks: (above, original) => [listItems('bulletList', above, original)] },
  { name: 'numbered list item', original: owned('p-4', 'abcd'), blocks: (above, original) => [listItems('orderedList', above, original)] },
]

// What the user does after Enter at the start of the block, and the lines above the block and
// the block's text then: the text that was there keeps its identity and alignment, a new line
// never takes them. Backspace at the block's start joins the lines again (in a quote or a list
// it takes the line out instead).
const afterSplit = [
  { name: 'types on the new line above', keys: (page) => { caretInto(page, ''); page.type('new') },
    above: [p(text('new'))], text: 'abcd' },
  { name: 'types on the text below', keys: (page) => page.type('new '), above: [{ type: 'paragraph' }], text: 'new abcd' },
  { name: 'presses Backspace', keys: (page) => page.type('\b'), above: [], text: 'abcd', kinds: ['paragraph', 'heading'] },
  { name: 'types above, then presses Backspace on the text below',
    keys: (page) => { caretInto(page, ''); page.type('new '); caretInto(page, 'abcd'); page.type('\b') },
    above: [], text: 'new abcd', kinds: ['paragraph'] },
]

// The caret at the start of the first text block holding `value`, as Up and Down put it there
// (the browser moves the caret, not the page).
function caretInto(page, value) {
  const editor = page.editorElement.editor
  let found = null
  editor.state.doc.descendants((node, pos) => {
    if (found === null && node.isTextblock && node.textContent === value) found = pos + 1
  })
  assert.ok(editor.commands.setTextSelection(found))
}

for (const kind of splitKinds) {
  for (const step of afterSplit.filter(({ kinds }) => !kinds || kinds.includes(kind.name))) {
    test(`Enter at the start of a ${kind.name}, then the user ${step.name}`, async () => {
      const page = await openPage()
      try {
        const before = p(text('before'))
        page.api.setADF(doc(before, ...kind.blocks([], kind.original)))
        caretInto(page, 'abcd')
        page.type('\n')
        step.keys(page)
        assert.deepEqual(page.api.getADF(),
          doc(before, ...kind.blocks(step.above, { ...kind.original, content: [text(step.text)] })))
      } finally {
        page.close()
      }
    })
  }
}

// The quote Reply puts into the composer: the author in italics, then the excerpt with an empty
// list of marks. The excerpt is text the user edits like any other, and goes back as it came
// where the user leaves it alone.
const replyQuote = (excerpt, ...after) => doc(
  { type: 'blockquote', content: [p(text('Ann Lee wrote: ', { type: 'em' }), { type: 'text', text: excerpt, marks: [] })] },
  { type: 'paragraph', ...(after.length ? { content: after } : {}) })
const replyEdits = [
  { name: 'left alone', keys: () => {}, expected: replyQuote('Ship it on Friday') },
  { name: 'answered below it', keys: (page) => { page.api.focus(); page.type('Agreed') },
    expected: replyQuote('Ship it on Friday', text('Agreed')) },
  { name: 'edited in place', keys: (page) => { caretAfter(page, 'Ship it'); page.type(' today, not') },
    expected: replyQuote('Ship it today, not on Friday') },
  { name: 'half deleted', keys: (page) => { caretAfter(page, 'Ship it on Friday'); page.type('\b'.repeat(10)) },
    expected: replyQuote('Ship it') },
]

// The caret right after `value` in the document's text.
function caretAfter(page, value) {
  const editor = page.editorElement.editor
  let found = null
  editor.state.doc.descendants((node, pos) => {
    if (found === null && node.isText && node.text.includes(value)) found = pos + node.text.indexOf(value) + value.length
  })
  assert.ok(editor.commands.setTextSelection(found))
}

for (const { name, keys, expected } of replyEdits) {
  test(`a reply's quote is text the user edits: ${name}`, async () => {
    const page = await openPage()
    try {
      page.api.setADF(replyQuote('Ship it on Friday'))
      assert.equal(page.editorElement.querySelector('.adf-inline'), null)
      assert.equal(page.editorElement.querySelector('blockquote').textContent, 'Ann Lee wrote: Ship it on Friday')
      keys(page)
      assert.deepEqual(page.api.getADF(), expected)
    } finally {
      page.close()
    }
  })
}

// Reply on a draft: the quote and an empty line go above what was written. The caret asked for
// in the line under the quote is there, so the reply is not joined to the draft; without a
// block to go to, it is at the end.
const onDraft = (line, draft) => doc(replyQuote('Ship it on Friday').content[0], line, p(text(draft)))
const caretPlaces = [
  { name: 'the line under the quote', block: 1, expected: onDraft(p(text('Antwort eins')), 'Entwurf') },
  { name: 'no block named', block: undefined, expected: onDraft({ type: 'paragraph' }, 'EntwurfAntwort eins') },
  { name: 'a block past the last', block: 3, expected: onDraft({ type: 'paragraph' }, 'EntwurfAntwort eins') },
]

for (const { name, block, expected } of caretPlaces) {
  test(`the caret asked for in ${name} takes the keys`, async () => {
    const page = await openPage()
    try {
      page.api.setADF(onDraft({ type: 'paragraph' }, 'Entwurf'))
      page.api.focus(block)
      page.type('Antwort eins')
      assert.deepEqual(page.api.getADF(), expected)
    } finally {
      page.close()
    }
  })
}

// Nodes without a name of their kind show as the read view shows them: "[]" for the kind, and
// what text they carry.
const unnamedCases = [
  { name: 'a bare number among the blocks', node: 42, shows: ['[]', ''] },
  { name: 'a block without a type', node: { content: [p(text('inner'))] }, shows: ['[]', 'inner'] },
  { name: 'a block whose type is a number', node: { type: 7, content: [] }, shows: ['[]', ''] },
  { name: 'a bare number in a paragraph', node: p(text('a '), 42), shows: ['[]'] },
  { name: 'an inline node without a type', node: p(text('a '), { text: 'said' }), shows: ['said'] },
  { name: 'an inline node without a type, with a text attribute', node: p({ attrs: { text: '@Ann' } }), shows: ['@Ann'] },
]

for (const { name, node, shows } of unnamedCases) {
  test(`${name} shows as the read view shows it`, async () => {
    const page = await openPage()
    try {
      const adf = doc(p(text('Before')), node)
      page.api.setADF(adf)
      const atom = page.editorElement.querySelector('.adf-block, .adf-inline')
      const parts = atom.classList.contains('adf-block') ? [...atom.children].map((part) => part.textContent) : [atom.textContent]
      assert.deepEqual(parts, shows)
      assert.doesNotMatch(page.editorElement.textContent, /undefined/i)
      assert.deepEqual(page.api.getADF(), adf)
    } finally {
      page.close()
    }
  })
}

// The people the site finds for what follows "@", in its order.
const people = ['Maren Achterberg', 'Theo Tan', 'Tobias Kern', 'Tomasz Wierzba', 'Dev Raghunathan']
const peopleFor = (query) => people
  .filter((name) => name.split(' ').some((word) => word.toLowerCase().startsWith(query.toLowerCase())))
  .map((name) => ({ accountId: name.split(' ')[0].toLowerCase(), displayName: name }))

// What the user does and when each search's answer comes, in order: `type` types at the caret,
// `press` is a key, `answer` gives the answer to the question asked for that text (with
// `nobody`, an empty one; with `unnamed`, without the question's id, as an application that
// answers only its newest question does), `unasked` an answer to no question at all. After a
// step, `shows` is the list the page has the application show, and `holds` the paragraph's text.
const lateAnswers = [
  { name: 'each answer one key late, Enter once the last came',
    steps: [{ type: '@' }, { type: 'T' }, { answer: '' }, { type: 'o' }, { answer: 'T', shows: [] },
      { type: 'm' }, { answer: 'To', shows: [] }, { answer: 'Tom', shows: ['Tomasz Wierzba'] }, { press: 'Enter' }],
    inserted: 'Tomasz Wierzba' },
  { name: 'the newest answer first, the older ones after it',
    steps: [{ type: '@Tom' }, { answer: 'Tom' }, { answer: 'To' }, { answer: 'T' }, { answer: '', shows: ['Tomasz Wierzba'] },
      { press: 'Enter' }],
    inserted: 'Tomasz Wierzba' },
  { name: 'Enter while the newest answer is on its way',
    steps: [{ type: '@T' }, { type: 'om' }, { answer: 'T', shows: [] }, { press: 'Enter', holds: '@Tom' },
      { answer: 'Tom' }],
    inserted: 'Tomasz Wierzba' },
  { name: 'Tab while the newest answer is on its way',
    steps: [{ type: '@To' }, { type: 'm' }, { press: 'Tab', holds: '@Tom' }, { answer: 'To', holds: '@Tom' }, { answer: 'Tom' }],
    inserted: 'Tomasz Wierzba' },
  { name: 'an answer to no question',
    steps: [{ type: '@Tom' }, { unasked: true, shows: [] }, { press: 'Enter', holds: '@Tom' }, { answer: 'Tom' }],
    inserted: 'Tomasz Wierzba' },
  { name: 'Enter while waiting for an answer that finds nobody',
    steps: [{ type: '@Tom' }, { press: 'Enter' }, { answer: 'Tom', nobody: true, shows: [] }], holds: '@Tom' },
  { name: 'Enter while waiting, then typing on',
    steps: [{ type: '@To' }, { press: 'Enter' }, { type: 'b' }, { answer: 'To' }, { answer: 'Tob', shows: ['Tobias Kern'] }],
    holds: '@Tob' },
  { name: 'an answer without an id, then Return',
    steps: [{ type: '@Tom' }, { answer: 'Tom', unnamed: true, shows: ['Tomasz Wierzba'] }, { press: 'Enter' }],
    inserted: 'Tomasz Wierzba' },
  { name: 'Return while the answer without an id is on its way',
    steps: [{ type: '@To' }, { type: 'm' }, { press: 'Enter', holds: '@Tom' }, { answer: 'Tom', unnamed: true }],
    inserted: 'Tomasz Wierzba' },
]

const settled = () => new Promise((resolve) => setTimeout(resolve, 0))

for (const { name, steps, inserted, holds } of lateAnswers) {
  test(`a mention's answers late and out of order: ${name}`, async () => {
    const page = await openPage()
    try {
      page.api.focus()
      const paragraphText = () => page.editorElement.textContent
      // The list the application shows: the last one the page sent, none once it ended it.
      const shown = () => {
        const last = page.posted.filter(({ type }) => type === 'mentionSuggest' || type === 'mentionSuggestEnd').at(-1)
        return last && last.type === 'mentionSuggest' ? last.payload.items.map((item) => item.displayName) : []
      }
      for (const step of steps) {
        if ('type' in step) for (const key of step.type) page.type(key)
        if ('press' in step) {
          page.editorElement.dispatchEvent(new globalThis.window.KeyboardEvent('keydown',
            { key: step.press, bubbles: true, cancelable: true }))
        }
        if ('answer' in step) {
          const asked = page.posted.find(({ type, payload }) => type === 'mentionSearch' && payload.query === step.answer)
          assert.ok(asked, `a search for "${step.answer}"`)
          const users = step.nobody ? [] : peopleFor(step.answer)
          if (step.unnamed) page.api.provideMentionResults(users)
          else page.api.provideMentionResults(users, asked.payload.id)
        }
        if (step.unasked) page.api.provideMentionResults(peopleFor(''), 'unasked')
        await settled()
        if (step.shows) assert.deepEqual(shown(), step.shows, JSON.stringify(step))
        if (step.holds) assert.equal(paragraphText(), step.holds, JSON.stringify(step))
      }
      const paragraphs = page.api.getADF().content
      assert.equal(paragraphs.length, 1)
      if (inserted) {
        const mention = paragraphs[0].content.find((node) => node.type === 'mention')
        assert.equal(mention && mention.attrs.text, '@' + inserted)
        assert.deepEqual(shown(), [])
      } else {
        assert.equal(paragraphText(), holds)
        assert.ok(!paragraphs[0].content.some((node) => node.type === 'mention'))
      }
    } finally {
      page.close()
    }
  })
}

// Text the application held goes in as typed keys would: through the typing shortcuts, over what
// is selected, below a block kept as it came, and not at all into a page that takes no edits.
const picture = { type: 'mediaSingle', content: [{ type: 'media', attrs: { id: 'f1', type: 'file', collection: '' } }] }
const heldTextCases = [
  { name: 'a list typed as "- "', typed: '- Punkt', expected: doc({ type: 'bulletList', content: [{ type: 'listItem', content: [p(text('Punkt'))] }] }) },
  { name: 'bold typed between "**"', typed: 'ganz **fett** ', expected: doc(p(text('ganz '), text('fett', { type: 'strong' }), text(' '))) },
  { name: 'all of the text selected', set: doc(p(text('Alt')), p(text('Text'))), selectAll: true, typed: 'Neu', expected: doc(p(text('Neu'))) },
  { name: 'the caret below a picture', set: doc(picture), typed: 'Danach', expected: doc(picture, p(text('Danach'))) },
  { name: 'a page that takes no edits', set: doc(p(text('Fest'))), readOnly: true, typed: 'x', expected: doc(p(text('Fest'))) },
]

for (const { name, set, selectAll, readOnly, typed, expected } of heldTextCases) {
  test(`held text goes in as typed: ${name}`, async () => {
    const page = await openPage()
    try {
      page.api.setADF(set || null)
      page.api.focus()
      if (selectAll) page.pressCtrl('a')
      if (readOnly) page.api.setEditable(false)
      page.api.typeText(typed)
      assert.deepEqual(page.api.getADF(), expected)
    } finally {
      page.close()
    }
  })
}

// A caret key pressed right after the page got the focus moves the caret even to the start of
// the text: the editor takes the browser's caret there for one it put back itself as the focus
// came, unless a key put it there. The browser's own move is done here as its default action.
const hallo = doc(p(text('Hallo')))
const caretKeyCases = [
  { name: 'Home on the only line', key: 'Home', keyCode: 36, typed: 'Oh, ', expected: doc(p(text('Oh, Hallo '))) },
  { name: 'Up on the first line', key: 'ArrowUp', keyCode: 38, typed: 'X', expected: doc(p(text('XHallo '))) },
  { name: 'Ctrl+Home from the line below', set: doc(p(text('Hallo')), p(text('zwei'))), key: 'Home', keyCode: 36, ctrlKey: true,
    typed: 'Oh, ', expected: doc(p(text('Oh, Hallo')), p(text('zwei '))) },
  // The browser alone puts the caret at the start as the focus comes: the editor keeps its own.
  { name: 'no key', typed: 'Oh, ', expected: doc(p(text('Hallo Oh, '))) },
]

for (const { name, set, key, keyCode, ctrlKey, typed, expected } of caretKeyCases) {
  test(`a caret key right after the focus came: ${name}`, async () => {
    const page = await openPage()
    try {
      page.api.setADF(set || hallo)
      page.api.focus()
      page.type(' ')
      if (key) {
        page.editorElement.dispatchEvent(new window.KeyboardEvent('keydown',
          { key, keyCode, ctrlKey: Boolean(ctrlKey), bubbles: true, cancelable: true }))
      }
      page.editorElement.ownerDocument.getSelection().collapse(page.editorElement.querySelector('p').firstChild, 0)
      page.api.readCaret()
      page.api.typeText(typed)
      assert.deepEqual(page.api.getADF(), expected)
    } finally {
      page.close()
    }
  })
}

// Keys the application held, given to the page while a busy machine keeps it waiting between
// them ("late"): undo takes back what the user typed together, and stops only where the
// application marks a pause; keys the user types into the page with a pause between are two steps.
const heldUndoCases = [
  { name: 'held keys given late are one step', held: true, steps: ['abc', 'late', 'X'], afterUndo: doc() },
  { name: 'a pause marked among held keys', held: true, steps: ['abc', 'pause', 'X'], afterUndo: doc(p(text('abc'))) },
  { name: 'keys typed after a pause', held: false, steps: ['abc', 'late', 'X'], afterUndo: doc(p(text('abc'))) },
]

for (const { name, held, steps, afterUndo } of heldUndoCases) {
  test(`undo of ${name}`, async () => {
    const page = await openPage()
    const now = Date.now
    let clock = now()
    Date.now = () => clock
    try {
      page.api.focus()
      if (held) page.api.takingHeldKeys(true)
      for (const step of steps) {
        if (step === 'pause') page.api.endUndoStep()
        if (step === 'late' || step === 'pause') clock += 2000
        else page.type(step)
      }
      if (held) page.api.takingHeldKeys(false)
      page.pressCtrl('z')
      assert.deepEqual(page.api.getADF(), afterUndo)
    } finally {
      Date.now = now
      page.close()
    }
  })
}
