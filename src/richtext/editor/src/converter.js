// ADF (Atlassian Document Format) <-> the editor's document (ProseMirror JSON of TipTap).
//
// The editor edits paragraphs, headings, lists, code blocks, quotes, rules, hard breaks, text
// with bold/italic/strike/code/underline/link, and mentions. Everything else (panels, media,
// tables, emoji, inline cards, status, unknown kinds, unknown marks) crosses as an atom that
// carries its ADF JSON unchanged and is written back exactly as it came. Known nodes and marks
// carry their ADF JSON too, so attributes and marks the editor does not model (localId,
// alignment, a link's title) survive an edit.

const EDITED_BLOCKS = {
  paragraph: 'paragraph',
  heading: 'heading',
  bulletList: 'bulletList',
  orderedList: 'orderedList',
  listItem: 'listItem',
  codeBlock: 'codeBlock',
  blockquote: 'blockquote',
  rule: 'horizontalRule',
}

const EDITED_MARKS = {
  strong: 'bold',
  em: 'italic',
  strike: 'strike',
  code: 'code',
  underline: 'underline',
  link: 'link',
}

const BLOCK_ADF_NAME = Object.fromEntries(Object.entries(EDITED_BLOCKS).map(([adf, pm]) => [pm, adf]))
const MARK_ADF_NAME = Object.fromEntries(Object.entries(EDITED_MARKS).map(([adf, pm]) => [pm, adf]))

// ADF kinds that sit inside a paragraph; an atom of one of these is inline.
const INLINE_KINDS = new Set(['text', 'hardBreak', 'mention', 'emoji', 'inlineCard', 'status', 'date',
  'mediaInline', 'placeholder', 'inlineExtension'])

const clone = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)))

// A block's own JSON without its children; its marks (alignment, indentation …) stay.
function withoutContent(node) {
  const copy = clone(node)
  delete copy.content
  return copy
}

// A link without a text address cannot be edited as a link: it stays as it came.
const linkHref = (mark) => (mark.attrs && typeof mark.attrs.href === 'string' ? mark.attrs.href : null)

// What the editor makes of a heading's level and a list's start number, as they came.
const headingLevel = (adfAttrs) => adfAttrs.level || 1
const listStart = (adfAttrs) => (Number.isInteger(adfAttrs.order) ? adfAttrs.order : 1)
const mentionLabel = (adfAttrs) => String(adfAttrs.text || '').replace(/^@/, '')

// The mark that keeps a text's empty list of marks (as Reply writes its quote): the text is
// plain to the user, and goes back with its empty list.
const EMPTY_MARK_LIST = { type: 'adfMark', attrs: { adfRaw: { emptyList: true } } }

function marksToEditor(marks) {
  if (Array.isArray(marks) && !marks.length) return [EMPTY_MARK_LIST]
  return (marks || []).map((mark, index) => {
    const name = mark && typeof mark === 'object' ? EDITED_MARKS[mark.type] : undefined
    const raw = { adf: clone(mark), index }
    if (!name || (name === 'link' && linkHref(mark) === null)) return { type: 'adfMark', attrs: { adfRaw: raw } }
    const attrs = { adfRaw: raw }
    if (name === 'link') attrs.href = linkHref(mark)
    return { type: name, attrs }
  })
}

// Blocks the editor's schema refuses empty.
const NEEDS_CONTENT = new Set(['bulletList', 'orderedList', 'listItem', 'blockquote'])

// Whether the editor can hold a block and give it back as it came: its attrs an object, its
// content a list (none for a rule), and a list or quote never empty.
function editorHolds(name, node) {
  if ('attrs' in node && node.attrs !== null && (typeof node.attrs !== 'object' || Array.isArray(node.attrs))) return false
  if ('content' in node && !Array.isArray(node.content)) return false
  if (name === 'horizontalRule') return !('content' in node)
  return !NEEDS_CONTENT.has(name) || (Array.isArray(node.content) && node.content.length > 0)
}

function nodeToEditor(node, inline) {
  // Anything that is no node at all still goes back where it was.
  if (!node || typeof node !== 'object') return { type: inline ? 'adfInline' : 'adfBlock', attrs: { adfRaw: node } }
  if (node.type === 'text') {
    const extraMembers = Object.keys(node).some((key) => !['type', 'text', 'marks'].includes(key))
    const plainMarks = !('marks' in node) || Array.isArray(node.marks)
    // The editor holds no empty text, no text with members of its own and no marks that are no
    // list: such a node stays raw.
    if (extraMembers || typeof node.text !== 'string' || !node.text || !plainMarks) {
      return { type: 'adfInline', attrs: { adfRaw: clone(node) } }
    }
    const text = { type: 'text', text: node.text }
    const marks = marksToEditor(node.marks)
    if (marks.length) text.marks = marks
    return text
  }
  if (node.type === 'hardBreak' && Object.keys(node).length === 1) return { type: 'hardBreak' }
  if (node.type === 'mention') {
    const attrs = node.attrs || {}
    const label = mentionLabel(attrs)
    return { type: 'mention', attrs: { id: attrs.id ?? null, label, adfRaw: clone(node) } }
  }
  const name = EDITED_BLOCKS[node.type]
  if (!name || inline || !editorHolds(name, node)) {
    return { type: inline || INLINE_KINDS.has(node.type) ? 'adfInline' : 'adfBlock', attrs: { adfRaw: clone(node) } }
  }
  const attrs = { adfRaw: { node: withoutContent(node), hadContent: 'content' in node } }
  const adfAttrs = node.attrs || {}
  if (name === 'heading') attrs.level = headingLevel(adfAttrs)
  if (name === 'codeBlock') attrs.language = adfAttrs.language || null
  if (name === 'orderedList') attrs.start = listStart(adfAttrs)
  const result = { type: name, attrs }
  const holdsInline = name === 'paragraph' || name === 'heading' || name === 'codeBlock'
  const content = (node.content || [])
    .map((child) => nodeToEditor(child, holdsInline && !INLINE_KINDS.has(child && child.type)))
  if (content.length) result.content = content
  return result
}

// A top-level block as the editor holds it, or, when the editor's schema refuses what the
// converter made of it (a list item that is no list item, a text among the blocks, a code block
// with marks), as it came: a save then gives it back untouched.
function blockToEditor(node, schema) {
  try {
    const block = nodeToEditor(node, false)
    schema.nodeFromJSON({ type: 'doc', content: [block] }).check()
    return block
  } catch {
    return { type: 'adfBlock', attrs: { adfRaw: clone(node) } }
  }
}

// The editor's document for an ADF document (null: an empty editor), each block fitting the
// editor's schema.
export function adfToEditor(adf, schema) {
  const blocks = adf && Array.isArray(adf.content) ? adf.content.map((node) => blockToEditor(node, schema)) : []
  const doc = { type: 'doc', attrs: { adfRaw: adf ? withoutContent(adf) : null }, content: blocks }
  // The editor always holds one block; this one is written back as nothing while it stays empty.
  if (!doc.content.length) {
    doc.content = [{ type: 'paragraph', attrs: { adfRaw: { node: { type: 'paragraph' }, hadContent: false, placeholder: true } } }]
  }
  return doc
}

function marksToADF(marks) {
  const known = []
  const added = []
  for (const mark of marks || []) {
    const raw = mark.attrs && mark.attrs.adfRaw
    if (raw && raw.emptyList) continue
    let adf
    if (mark.type === 'adfMark') adf = clone(raw.adf)
    else {
      const type = MARK_ADF_NAME[mark.type]
      if (!type) continue
      adf = raw && raw.adf && raw.adf.type === type ? clone(raw.adf) : { type }
      if (type === 'link' && (!raw || !raw.adf || linkHref(raw.adf) !== mark.attrs.href)) {
        adf.attrs = { ...(adf.attrs || {}), href: mark.attrs.href }
        delete adf.attrs.title
      }
    }
    if (raw && Number.isInteger(raw.index)) known.push({ adf, index: raw.index })
    else added.push(adf)
  }
  known.sort((a, b) => a.index - b.index)
  return known.map((entry) => entry.adf).concat(added)
}

// Whether a node of the editor holds anything but empty blocks.
function holdsContent(node) {
  return !(BLOCK_ADF_NAME[node.type] && node.type !== 'horizontalRule') || (node.content || []).some(holdsContent)
}

// The source a block of the editor comes from: its own, or the one it is a copy of (the other
// half of a split, see extensions.js).
const sourceOf = (node) => {
  const held = node.attrs && node.attrs.adfRaw
  return held && held.copyOf ? held.copyOf : held
}

// Which node writes back each source. A block that holds its source is the block; of two that
// do (a document made elsewhere than in the editor), the one that holds content, the first of
// two that do. The other half is new, with no localId or attributes of the old one. A copy is
// the block only when no block holds the source any more: the halves were joined again.
function sourceOwners(doc) {
  const owners = new Map()
  const copies = new Map()
  const visit = (node) => {
    const source = sourceOf(node)
    if (source && BLOCK_ADF_NAME[node.type]) {
      if (source !== node.attrs.adfRaw) {
        if (!copies.has(source)) copies.set(source, node)
      } else {
        const owner = owners.get(source)
        if (!owner || (!holdsContent(owner) && holdsContent(node))) owners.set(source, node)
      }
    }
    for (const child of node.content || []) visit(child)
  }
  visit(doc)
  for (const [source, copy] of copies) if (!owners.has(source)) owners.set(source, copy)
  return owners
}

function nodeToADF(node, owners) {
  const attrs = node.attrs || {}
  if (node.type === 'text') {
    const text = { type: 'text', text: node.text }
    const marks = marksToADF(node.marks)
    const emptyList = (node.marks || []).some((mark) => mark.attrs && mark.attrs.adfRaw && mark.attrs.adfRaw.emptyList)
    if (marks.length || emptyList) text.marks = marks
    return text
  }
  if (node.type === 'adfInline' || node.type === 'adfBlock') return clone(attrs.adfRaw)
  if (node.type === 'hardBreak') return { type: 'hardBreak' }
  if (node.type === 'mention') {
    const raw = attrs.adfRaw
    const text = '@' + (attrs.label || '')
    const rawAttrs = (raw && raw.attrs) || {}
    if (raw && (rawAttrs.id ?? null) === attrs.id && mentionLabel(rawAttrs) === (attrs.label || '')) {
      return clone(raw)
    }
    return { type: 'mention', attrs: { id: attrs.id, text, accessLevel: '' } }
  }
  const type = BLOCK_ADF_NAME[node.type]
  if (!type) return undefined
  const held = sourceOf(node)
  const source = held && held.node && held.node.type === type ? held : null
  const raw = source && owners.get(source) === node ? source : null
  const result = raw ? clone(raw.node) : { type }
  const rawAttrs = (raw && raw.node.attrs) || {}
  const adfAttrs = { ...rawAttrs }
  // A new heading always names its level; one that came without keeps it unnamed while unchanged.
  if (type === 'heading' && (!raw || attrs.level !== headingLevel(rawAttrs))) adfAttrs.level = attrs.level
  if (type === 'codeBlock' && attrs.language !== (rawAttrs.language || null)) {
    if (attrs.language) adfAttrs.language = attrs.language
    else delete adfAttrs.language
  }
  if (type === 'orderedList' && attrs.start !== listStart(rawAttrs)) adfAttrs.order = attrs.start
  if (Object.keys(adfAttrs).length) result.attrs = adfAttrs
  else if (!(raw && 'attrs' in raw.node)) delete result.attrs
  if (type === 'rule') return result
  const content = (node.content || []).map((child) => nodeToADF(child, owners)).filter((child) => child !== undefined)
  const keepsEmpty = raw ? raw.hadContent : !['paragraph', 'heading', 'codeBlock'].includes(type)
  if (content.length || keepsEmpty) result.content = content
  return result
}

// The ADF document of the editor's document.
export function editorToADF(doc) {
  const raw = doc && doc.attrs && doc.attrs.adfRaw
  const owners = sourceOwners(doc || {})
  const content = ((doc && doc.content) || [])
    .filter((node) => !(node.attrs && node.attrs.adfRaw && node.attrs.adfRaw.placeholder && !(node.content || []).length))
    .map((node) => nodeToADF(node, owners))
    .filter((node) => node !== undefined)
  // The root's own members (its version, anything beside) go back as they came.
  return raw ? { ...clone(raw), content } : { version: 1, type: 'doc', content }
}
