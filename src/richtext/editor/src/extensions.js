// The editor's schema: StarterKit's blocks and marks, mentions, a placeholder, and the atoms
// that carry what the editor does not edit (see converter.js).
import { Extension, Mark, Node } from '@tiptap/core'
import { Plugin, PluginKey } from '@tiptap/pm/state'
import Code from '@tiptap/extension-code'
import Mention from '@tiptap/extension-mention'
import Placeholder from '@tiptap/extension-placeholder'
import StarterKit from '@tiptap/starter-kit'

const EDITED_TYPES = ['doc', 'paragraph', 'heading', 'bulletList', 'orderedList', 'listItem', 'codeBlock',
  'blockquote', 'horizontalRule', 'mention', 'bold', 'italic', 'strike', 'code', 'underline', 'link']

// Whether a block holds anything but empty blocks: text, an atom, a rule.
function holdsContent(node) {
  let found = false
  node.descendants((child) => {
    found = found || child.isLeaf
    return !found
  })
  return found
}

// The blocks near the document's changes that share the ADF JSON of one source block, in
// document order.
function sharedSources(transactions, doc) {
  let ranges = []
  for (const tr of transactions) {
    for (const map of tr.mapping.maps) {
      ranges = ranges.map(([from, to]) => [map.map(from, -1), map.map(to, 1)])
      map.forEach((oldStart, oldEnd, newStart, newEnd) => ranges.push([newStart, newEnd]))
    }
  }
  const holders = new Map()
  const seen = new Set()
  for (const [from, to] of ranges) {
    doc.nodesBetween(Math.max(0, from - 1), Math.min(doc.content.size, to + 1), (node, pos) => {
      const source = node.attrs.adfRaw
      if (!node.isAtom && source && source.node && !seen.has(pos)) {
        seen.add(pos)
        holders.set(source, [...(holders.get(source) || []), { node, pos }])
      }
    })
  }
  return [...holders.entries()].filter(([, blocks]) => blocks.length > 1)
    .map(([source, blocks]) => [source, blocks.sort((a, b) => a.pos - b.pos)])
}

// The ADF JSON behind a node or mark. A block split at its end leaves the new half without it.
// Split anywhere else, both halves share it: at once, the half that kept some of the content
// (the first of two that did; Enter at a block's start leaves the empty half above) stays the
// block, and the other becomes a copy of it, written back as a new block, so what the user
// types into either half later never moves the block's identity. A copy joined back into its
// block's place, with the block gone, is the block again (see converter.js).
const AdfSource = Extension.create({
  name: 'adfSource',
  addGlobalAttributes() {
    return [{
      types: EDITED_TYPES,
      attributes: { adfRaw: { default: null, rendered: false, keepOnSplit: false } },
    }]
  },
  addProseMirrorPlugins() {
    return [new Plugin({
      key: new PluginKey('adfSourceOwner'),
      appendTransaction: (transactions, oldState, newState) => {
        if (!transactions.some((tr) => tr.docChanged)) return null
        const shared = sharedSources(transactions, newState.doc)
        if (!shared.length) return null
        const tr = newState.tr
        for (const [source, blocks] of shared) {
          const owner = blocks.find(({ node }) => holdsContent(node)) || blocks[0]
          for (const { pos } of blocks) if (pos !== owner.pos) tr.setNodeAttribute(pos, 'adfRaw', { copyOf: source })
        }
        return tr
      },
    })]
  },
})

// The files by media id, as the application names them ("plan.png (1.2 MB)").
const mediaFiles = new Map()

// The ids of the media nodes in an ADF node.
function mediaIds(node) {
  if (!node || typeof node !== 'object') return []
  if (node.type === 'media') return node.attrs && node.attrs.id ? [String(node.attrs.id)] : []
  return Array.isArray(node.content) ? node.content.flatMap(mediaIds) : []
}

// Names the files behind media nodes, here and in every picture already shown.
export function setMediaFiles(files) {
  mediaFiles.clear()
  for (const [id, name] of Object.entries(files || {})) mediaFiles.set(id, String(name))
  for (const element of document.querySelectorAll('.adf-block[data-media]')) {
    const names = element.dataset.media.split(' ').map((id) => mediaFiles.get(id)).filter(Boolean)
    if (names.length) element.querySelector('.adf-text').textContent = names.join(', ')
  }
}

// What a link card shows: its address, else the name or title of what it links to.
function cardLabel(attrs) {
  const data = attrs.data && typeof attrs.data === 'object' ? attrs.data : {}
  return String(attrs.url || data.name || data.title || data.url || '')
}

// A node's text where it is one: a malformed node may carry a number or an object there.
const textOf = (value) => (typeof value === 'string' ? value : '')
const childrenOf = (node) => (Array.isArray(node.content) ? node.content : [])

// The name of a node's kind; empty for a node without one (no type, or a type that is no text),
// which the read view shows as "[]".
const kindName = (node) => (node && typeof node === 'object' ? textOf(node.type) : '')

// What an atom shows of its ADF node: its text where it has one, else its kind, as the read view
// shows it. Always a text, whatever shape the node has.
export function atomLabel(node) {
  if (!node || typeof node !== 'object') return '[]'
  const attrs = node.attrs && typeof node.attrs === 'object' ? node.attrs : {}
  switch (node.type) {
    case 'emoji': return textOf(attrs.text) || textOf(node.text) || (attrs.shortName ? ':' + String(attrs.shortName).replace(/^:|:$/g, '') + ':' : '')
    case 'inlineCard':
    case 'blockCard':
    case 'embedCard': return cardLabel(attrs)
    case 'status': return String(attrs.text || '').toUpperCase()
    // A text of another kind than text shows as the reader shows it.
    case 'text': return typeof node.text === 'string' ? node.text : '[text]'
    case 'date': {
      const day = new Date(Number(attrs.timestamp))
      return attrs.timestamp && Number.isFinite(day.getTime()) ? day.toISOString().slice(0, 10) : ''
    }
    case 'media':
      if (attrs.type === 'external') return String(attrs.url || '')
      return mediaFiles.get(String(attrs.id)) || '[' + (attrs.alt || 'attachment') + ']'
    case 'mediaSingle':
    case 'mediaGroup': return childrenOf(node).map(atomLabel).filter(Boolean).join(', ') || '[' + node.type + ']'
    default: break
  }
  const text = [attrs.text, attrs.shortName, attrs.url, node.text].map(textOf).find(Boolean) || plainText(node)
  return text || '[' + kindName(node) + ']'
}

function plainText(node) {
  if (!node || typeof node !== 'object') return ''
  if (node.type === 'text') return textOf(node.text)
  if (node.type === 'mention') return textOf(node.attrs && node.attrs.text)
  if (node.type === 'emoji' || node.type === 'inlineCard' || node.type === 'status') return atomLabel(node)
  return childrenOf(node).map(plainText).join(node.type === 'tableRow' ? ' | ' : node.type === 'table' ? '\n' : ' ').trim()
}

const AdfBlock = Node.create({
  name: 'adfBlock',
  group: 'block',
  atom: true,
  selectable: true,
  draggable: false,
  addAttributes() {
    return { adfRaw: { default: null, rendered: false } }
  },
  parseHTML() {
    return []
  },
  renderHTML({ node }) {
    const raw = node.attrs.adfRaw
    const name = kindName(raw)
    const kind = name === 'panel' ? 'panel ' + ((raw.attrs && raw.attrs.panelType) || 'info') : name
    const media = mediaIds(raw)
    const attrs = { class: 'adf-block', 'data-kind': kind, contenteditable: 'false' }
    if (media.length) attrs['data-media'] = media.join(' ')
    // A block without a kind is "[]" over its text, as in the read view.
    return ['div', attrs,
      ['span', { class: 'adf-kind' }, !name ? '[]' : name === 'mediaSingle' || name === 'mediaGroup' ? 'media' : kind],
      ['span', { class: 'adf-text' }, name ? atomLabel(raw) : plainText(raw)]]
  },
})

const AdfInline = Node.create({
  name: 'adfInline',
  group: 'inline',
  inline: true,
  atom: true,
  selectable: true,
  addAttributes() {
    return { adfRaw: { default: null, rendered: false } }
  },
  parseHTML() {
    return []
  },
  renderHTML({ node }) {
    const raw = node.attrs.adfRaw
    return ['span', { class: 'adf-inline', 'data-kind': kindName(raw), contenteditable: 'false' }, atomLabel(raw)]
  },
  renderText({ node }) {
    return atomLabel(node.attrs.adfRaw)
  },
})

// A mark the editor does not edit (text colour, sub/superscript, annotations …), kept as sent;
// also what keeps a text's empty list of marks (converter.js).
const AdfMark = Mark.create({
  name: 'adfMark',
  excludes: '',
  addAttributes() {
    return { adfRaw: { default: null, rendered: false } }
  },
  parseHTML() {
    return []
  },
  renderHTML({ mark }) {
    // An empty list of marks shows nothing of its own.
    if (!mark.attrs.adfRaw || !mark.attrs.adfRaw.adf) return ['span', 0]
    const adf = mark.attrs.adfRaw.adf
    const attrs = adf.attrs || {}
    let style = ''
    if (adf.type === 'textColor' && /^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$/.test(String(attrs.color))) style = 'color:' + attrs.color
    if (adf.type === 'subsup') return [attrs.type === 'sub' ? 'sub' : 'sup', 0]
    return ['span', { class: 'adf-mark', 'data-kind': String(adf.type), style }, 0]
  },
})

export function editorExtensions({ placeholder = '', suggestion } = {}) {
  return [
    StarterKit.configure({
      link: { openOnClick: false, autolink: false, linkOnPaste: false },
      trailingNode: false,
      code: false,
    }),
    // ADF lets code runs carry other marks too; the editor must hold them to give them back.
    Code.extend({ excludes: '' }),
    Placeholder.configure({ placeholder }),
    Mention.configure({
      HTMLAttributes: { class: 'mention' },
      renderText: ({ node }) => '@' + (node.attrs.label || ''),
      renderHTML: ({ node }) => ['span', { class: 'mention' }, '@' + (node.attrs.label || '')],
      suggestion: suggestion || {},
    }),
    AdfSource,
    AdfBlock,
    AdfInline,
    AdfMark,
  ]
}
