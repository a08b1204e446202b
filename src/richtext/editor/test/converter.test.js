import assert from 'node:assert/strict'
import { readdirSync, readFileSync } from 'node:fs'
import { test } from 'node:test'
import { Editor, getSchema } from '@tiptap/core'
import { adfToEditor, editorToADF } from '../src/converter.js'
import { editorExtensions } from '../src/extensions.js'

const schema = getSchema(editorExtensions())

// Through the editor's own schema, as setContent and getJSON take it: ADF -> editor -> ADF.
function roundTrip(adf) {
  const node = schema.nodeFromJSON(adfToEditor(adf, schema))
  node.check()
  return editorToADF(node.toJSON())
}

const doc = (...content) => ({ version: 1, type: 'doc', content })
const p = (...content) => ({ type: 'paragraph', content })
const text = (value, ...marks) => (marks.length ? { type: 'text', text: value, marks } : { type: 'text', text: value })

const fixture = (name) => JSON.parse(readFileSync(new URL(name, import.meta.url), 'utf8'))

const corpus = {
  'every kind of the model': fixture('../../../../tests/model/fixtures/adf-every-kind.json'),
  'panel with an image': doc(
    { type: 'panel', attrs: { panelType: 'warning' }, content: [p(text('Careful'))] },
    { type: 'mediaSingle', attrs: { layout: 'center', width: 66.5 }, content: [
      { type: 'media', attrs: { id: 'abc-123', type: 'file', collection: 'jira-1', width: 640, height: 480, alt: 'shot.png' } }] },
    p(text('after')),
  ),
  'mentions, emoji, cards, status and dates inline': doc(p(
    text('Hi '),
    { type: 'mention', attrs: { id: 'u-1', text: '@Ann Lee', accessLevel: '', userType: 'DEFAULT' } },
    text(' '),
    { type: 'emoji', attrs: { shortName: ':tada:', id: '1f389', text: '🎉' } },
    { type: 'inlineCard', attrs: { url: 'https://example.test/browse/A-1' } },
    { type: 'status', attrs: { text: 'IN REVIEW', color: 'blue', localId: 's-1', style: '' } },
    { type: 'date', attrs: { timestamp: '1763628000000' } },
    { type: 'hardBreak' },
    text('end'),
  )),
  'tables with header cells and attributes': doc({ type: 'table', attrs: { isNumberColumnEnabled: false, layout: 'default' }, content: [
    { type: 'tableRow', content: [
      { type: 'tableHeader', attrs: { colspan: 2, background: '#deebff' }, content: [p(text('H', { type: 'strong' }))] }] },
    { type: 'tableRow', content: [
      { type: 'tableCell', content: [p(text('a'))] }, { type: 'tableCell', content: [p()] }] },
  ] }),
  'marks in their order, known and unknown': doc(p(
    text('x', { type: 'textColor', attrs: { color: '#ff5630' } }, { type: 'strong' }, { type: 'em' }),
    text('y', { type: 'em' }, { type: 'strong' }),
    text('l', { type: 'link', attrs: { href: 'https://example.test', title: 'T', __confluenceMetadata: { linkType: 'page' } } }, { type: 'underline' }),
    text('2', { type: 'subsup', attrs: { type: 'sup' } }),
    text('c', { type: 'code' }),
    text('s', { type: 'strike' }, { type: 'annotation', attrs: { id: 'a-1', annotationType: 'inlineComment' } }),
  )),
  'blocks with their marks and attributes': doc(
    { type: 'heading', attrs: { level: 3, localId: 'h-1' }, marks: [{ type: 'alignment', attrs: { align: 'center' } }], content: [text('Title')] },
    { type: 'paragraph', attrs: { localId: 'p-1' }, marks: [{ type: 'indentation', attrs: { level: 2 } }], content: [text('indented')] },
    { type: 'codeBlock', attrs: { language: 'swift' }, marks: [{ type: 'breakout', attrs: { mode: 'wide' } }], content: [text('let a = 1\nlet b')] },
    { type: 'codeBlock', attrs: {}, content: [] },
    { type: 'rule' },
    { type: 'paragraph' },
    { type: 'paragraph', content: [] },
  ),
  'lists, nested and numbered': doc(
    { type: 'orderedList', attrs: { order: 3 }, content: [
      { type: 'listItem', content: [p(text('three')), { type: 'bulletList', content: [
        { type: 'listItem', content: [p(text('inner'))] }] }] },
      { type: 'listItem', content: [p(text('four')), { type: 'mediaSingle', content: [{ type: 'media', attrs: { id: 'm', type: 'file' } }] }] }] },
    { type: 'bulletList', content: [{ type: 'listItem', content: [p(text('b'))] }] },
    { type: 'blockquote', content: [p(text('quoted'))] },
  ),
  'unknown kinds, block and inline': doc(
    { type: 'expand', attrs: { title: 'More' }, content: [p(text('hidden'))] },
    { type: 'extension', attrs: { extensionKey: 'k', parameters: { a: [1, null, true] } } },
    p(text('a'), { type: 'inlineExtension', attrs: { extensionKey: 'x' } }, { type: 'placeholder', attrs: { text: 'type here' } }),
    { type: 'layoutSection', content: [{ type: 'layoutColumn', attrs: { width: 50 }, content: [p(text('left'))] }] },
    { type: 'mediaGroup', content: [{ type: 'media', attrs: { id: 'f', type: 'file', collection: '' } }] },
  ),
  'version of the document': { version: 2, type: 'doc', content: [p(text('v2'))] },
  'empty document': doc(),
}

for (const [name, adf] of Object.entries(corpus)) {
  test(`round trip: ${name}`, () => {
    assert.deepEqual(roundTrip(adf), adf)
  })
}

// The model's corpus: every node and mark kind, nulls, empty members, unknown kinds and members,
// malformed marks and nodes. The editor gives each back as it came.
const corpusDir = new URL('../../../../tests/model/fixtures/adf-corpus/', import.meta.url)
for (const file of readdirSync(corpusDir).filter((name) => name.endsWith('.json')).sort()) {
  test(`round trip of the model's corpus: ${file}`, () => {
    const adf = JSON.parse(readFileSync(new URL(file, corpusDir), 'utf8'))
    assert.deepEqual(roundTrip(adf), adf)
  })
}

test('an edit beside a malformed link keeps the link as it came', () => {
  const adf = doc(p(text('a', { type: 'link', attrs: { title: 'no address' } }), text(' b')),
    { type: 'heading', content: [text('no level')] }, p(text('c')))
  const edited = schema.nodeFromJSON(adfToEditor(adf, schema)).toJSON()
  edited.content[2].content[0].text = 'c, edited'
  assert.deepEqual(editorToADF(edited), doc(adf.content[0], adf.content[1], p(text('c, edited'))))
})

test('every example document of the REST API survives', () => {
  for (const adf of fixture('../../../../tests/richtext/fixtures/openapi-examples.json')) assert.deepEqual(roundTrip(adf), adf)
})

test('no document opens as an empty editor and reads back empty', () => {
  assert.deepEqual(roundTrip(null), doc())
  const editor = adfToEditor(null)
  assert.equal(editor.content.length, 1)
  assert.equal(editor.content[0].type, 'paragraph')
})

// What the user changes is written back; what they did not touch stays as it came.
test('an edit keeps everything it did not touch', () => {
  const adf = corpus['panel with an image']
  const edited = schema.nodeFromJSON(adfToEditor(adf, schema)).toJSON()
  edited.content[2].content[0].text = 'after, edited'
  edited.content.push({ type: 'heading', attrs: { level: 2 }, content: [{ type: 'text', text: 'New', marks: [{ type: 'bold' }] }] })
  assert.deepEqual(editorToADF(edited), doc(
    adf.content[0], adf.content[1], p(text('after, edited')),
    { type: 'heading', attrs: { level: 2 }, content: [text('New', { type: 'strong' })] },
  ))
})

test('typing into the empty editor gives a paragraph', () => {
  const edited = adfToEditor(null)
  edited.content[0].content = [{ type: 'text', text: 'first words' }]
  assert.deepEqual(editorToADF(schema.nodeFromJSON(edited).toJSON()), doc(p(text('first words'))))
})

test('marks the user adds follow the marks that came with the text', () => {
  const adf = doc(p(text('x', { type: 'textColor', attrs: { color: '#ff5630' } }, { type: 'em' })))
  const edited = schema.nodeFromJSON(adfToEditor(adf, schema)).toJSON()
  edited.content[0].content[0].marks.push({ type: 'bold' })
  assert.deepEqual(editorToADF(edited).content[0].content[0].marks,
    [{ type: 'textColor', attrs: { color: '#ff5630' } }, { type: 'em' }, { type: 'strong' }])
})

test('a changed link drops the old title; a new mention gets the ADF form', () => {
  const adf = doc(p(text('l', { type: 'link', attrs: { href: 'https://a.test', title: 'A' } })))
  const edited = schema.nodeFromJSON(adfToEditor(adf, schema)).toJSON()
  edited.content[0].content[0].marks[0].attrs.href = 'https://b.test'
  edited.content[0].content.push({ type: 'mention', attrs: { id: 'u-9', label: 'Bo', mentionSuggestionChar: '@' } })
  assert.deepEqual(editorToADF(edited), doc(p(
    text('l', { type: 'link', attrs: { href: 'https://b.test' } }),
    { type: 'mention', attrs: { id: 'u-9', text: '@Bo', accessLevel: '' } },
  )))
})

// Enter in the editor as TipTap binds it: a list item splits, anything else goes down the
// editor's chain for a plain block.
function pressEnter(editor) {
  return editor.commands.splitListItem('listItem') || editor.commands.first(({ commands }) => [
    () => commands.newlineInCode(), () => commands.createParagraphNear(), () => commands.liftEmptyBlock(),
    () => commands.splitBlock()])
}

// The text position `offset` characters into the text "abcd" that each block of the table holds.
function positionIn(editor, offset) {
  let found = null
  editor.state.doc.descendants((node, pos) => {
    if (found === null && node.isText && node.text === 'abcd') found = pos + offset
  })
  return found
}

const alignment = { type: 'alignment', attrs: { align: 'center' } }
const item = (localId, ...content) => ({ type: 'listItem', attrs: { localId }, content })
const splits = [
  { name: 'paragraph', block: { type: 'paragraph', attrs: { localId: 'p-1' }, marks: [alignment], content: [text('abcd')] },
    start: [{ type: 'paragraph' }, { type: 'paragraph', attrs: { localId: 'p-1' }, marks: [alignment], content: [text('abcd')] }],
    middle: [{ type: 'paragraph', attrs: { localId: 'p-1' }, marks: [alignment], content: [text('ab')] }, p(text('cd'))],
    end: [{ type: 'paragraph', attrs: { localId: 'p-1' }, marks: [alignment], content: [text('abcd')] }, { type: 'paragraph' }] },
  { name: 'heading', block: { type: 'heading', attrs: { level: 2, localId: 'h-1' }, marks: [alignment], content: [text('abcd')] },
    start: [{ type: 'paragraph' }, { type: 'heading', attrs: { level: 2, localId: 'h-1' }, marks: [alignment], content: [text('abcd')] }],
    middle: [{ type: 'heading', attrs: { level: 2, localId: 'h-1' }, marks: [alignment], content: [text('ab')] },
      { type: 'heading', attrs: { level: 2 }, content: [text('cd')] }],
    end: [{ type: 'heading', attrs: { level: 2, localId: 'h-1' }, marks: [alignment], content: [text('abcd')] }, { type: 'paragraph' }] },
  { name: 'quoted paragraph', block: { type: 'blockquote', content: [{ type: 'paragraph', attrs: { localId: 'p-4' }, marks: [alignment], content: [text('abcd')] }] },
    start: [{ type: 'blockquote', content: [{ type: 'paragraph' }, { type: 'paragraph', attrs: { localId: 'p-4' }, marks: [alignment], content: [text('abcd')] }] }],
    middle: [{ type: 'blockquote', content: [{ type: 'paragraph', attrs: { localId: 'p-4' }, marks: [alignment], content: [text('ab')] }, p(text('cd'))] }],
    end: [{ type: 'blockquote', content: [{ type: 'paragraph', attrs: { localId: 'p-4' }, marks: [alignment], content: [text('abcd')] }, { type: 'paragraph' }] }] },
  { name: 'bullet list item', block: { type: 'bulletList', content: [item('i-1', { type: 'paragraph', attrs: { localId: 'p-2' }, content: [text('abcd')] })] },
    start: [{ type: 'bulletList', content: [{ type: 'listItem', content: [{ type: 'paragraph' }] },
      item('i-1', { type: 'paragraph', attrs: { localId: 'p-2' }, content: [text('abcd')] })] }],
    middle: [{ type: 'bulletList', content: [item('i-1', { type: 'paragraph', attrs: { localId: 'p-2' }, content: [text('ab')] }),
      { type: 'listItem', content: [p(text('cd'))] }] }],
    end: [{ type: 'bulletList', content: [item('i-1', { type: 'paragraph', attrs: { localId: 'p-2' }, content: [text('abcd')] }),
      { type: 'listItem', content: [{ type: 'paragraph' }] }] }] },
  { name: 'numbered list item', block: { type: 'orderedList', attrs: { order: 1 }, content: [item('i-2', { type: 'paragraph', attrs: { localId: 'p-3' }, content: [text('abcd')] })] },
    start: [{ type: 'orderedList', attrs: { order: 1 }, content: [{ type: 'listItem', content: [{ type: 'paragraph' }] },
      item('i-2', { type: 'paragraph', attrs: { localId: 'p-3' }, content: [text('abcd')] })] }],
    middle: [{ type: 'orderedList', attrs: { order: 1 }, content: [item('i-2', { type: 'paragraph', attrs: { localId: 'p-3' }, content: [text('ab')] }),
      { type: 'listItem', content: [p(text('cd'))] }] }],
    end: [{ type: 'orderedList', attrs: { order: 1 }, content: [item('i-2', { type: 'paragraph', attrs: { localId: 'p-3' }, content: [text('abcd')] }),
      { type: 'listItem', content: [{ type: 'paragraph' }] }] }] },
]

// Enter in a real editor, at the start, in the middle and at the end of each kind of block the
// user splits: the block's identity and marks stay with its text, the new half is new.
for (const { name, block, start, middle, end } of splits) {
  for (const [where, offset, expected] of [['start', 0, start], ['middle', 2, middle], ['end', 4, end]]) {
    test(`Enter at the ${where} of a ${name} gives the new half no copy of the block`, () => {
      const before = p(text('before'))
      const editor = new Editor({ element: null, extensions: editorExtensions(), content: adfToEditor(doc(before, block), schema) })
      try {
        assert.ok(editor.commands.setTextSelection(positionIn(editor, offset)))
        assert.ok(pressEnter(editor))
        assert.deepEqual(editorToADF(editor.getJSON()), doc(before, ...expected))
      } finally {
        editor.destroy()
      }
    })
  }
}
