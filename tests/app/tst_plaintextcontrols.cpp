#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// Every control that shows a bound text draws it as plain text: Qt's default would render a
// "<b>" or an "<img src=…>" in a name from Jira as markup, and fetch the picture. The check reads
// the QML of every view and names each control whose shown text is bound to anything but a
// literal, yet keeps the style's rich-text default; and each name from Jira shown without the
// cleaner.

namespace {

struct ObjectBlock
{
    QString type;
    int line = 0;
    QString own; // the block's text without its nested objects
    QString whole;
};

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.';
}

// The object blocks of a QML file ("Type {" … "}"), strings, comments and script blocks read
// as such.
QList<ObjectBlock> objectBlocks(const QString &source)
{
    struct Frame
    {
        bool object;
        qsizetype start;
        ObjectBlock block;
    };
    static const QStringList scriptKeywords = {u"else"_s, u"try"_s, u"finally"_s, u"do"_s, u"return"_s};
    QList<ObjectBlock> blocks;
    QList<Frame> frames;
    int line = 1;
    const auto appendOwn = [&](QChar c) {
        for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
            if (frame->object) {
                frame->block.own.append(c);
                return;
            }
        }
    };
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == u'\n')
            ++line;
        if (c == u'/' && i + 1 < source.size() && source.at(i + 1) == u'/') {
            while (i < source.size() && source.at(i) != u'\n')
                ++i;
            --i;
            continue;
        }
        if (c == u'/' && i + 1 < source.size() && source.at(i + 1) == u'*') {
            const qsizetype end = source.indexOf(u"*/"_s, i + 2);
            if (end < 0)
                break;
            line += source.mid(i, end - i).count(u'\n');
            i = end + 1;
            continue;
        }
        if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype end = i + 1;
            while (end < source.size() && source.at(end) != c)
                end += source.at(end) == u'\\' ? 2 : 1;
            for (qsizetype k = i; k <= end && k < source.size(); ++k)
                appendOwn(source.at(k));
            line += source.mid(i, end - i).count(u'\n');
            i = end;
            continue;
        }
        if (c == u'{') {
            qsizetype back = i - 1;
            while (back >= 0 && source.at(back).isSpace())
                --back;
            qsizetype wordStart = back;
            while (wordStart >= 0 && isIdentifierChar(source.at(wordStart)))
                --wordStart;
            const QString word = source.mid(wordStart + 1, back - wordStart);
            const bool insideScript = !frames.isEmpty() && !frames.last().object;
            const bool object =
                !insideScript && !word.isEmpty() && !word.at(0).isDigit() && !scriptKeywords.contains(word);
            if (object) {
                // The type's name is no part of the enclosing block's own text.
                for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
                    if (frame->object) {
                        frame->block.own.chop(qMin(frame->block.own.size(), word.size() + (i - back - 1)));
                        break;
                    }
                }
            } else {
                appendOwn(c);
            }
            frames.append({object, i, {word.section(u'.', -1), line, {}, {}}});
            continue;
        }
        if (c == u'}' && !frames.isEmpty()) {
            Frame frame = frames.takeLast();
            if (frame.object) {
                frame.block.whole = source.mid(frame.start, i - frame.start + 1);
                blocks.append(frame.block);
            } else {
                appendOwn(c);
            }
            continue;
        }
        appendOwn(c);
    }
    return blocks;
}

// Where the statement that starts at `from` ends: at its ";" outside strings, or at the end.
qsizetype statementEnd(const QString &text, qsizetype from)
{
    QChar quote;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            return i;
        }
    }
    return text.size();
}

// The expression up to a ";" that ends it, outside its strings.
QString withoutNextStatement(const QString &value)
{
    return value.left(statementEnd(value, 0));
}

// The block's lines, a line of several statements ("textFormat: …; text: …") parted into one
// line each.
QStringList statementLines(const QString &own)
{
    QStringList lines;
    for (const QString &line : own.split(u'\n')) {
        for (qsizetype start = 0; start <= line.size();) {
            const qsizetype end = statementEnd(line, start);
            lines.append(line.mid(start, end - start));
            start = end + 1;
        }
    }
    return lines;
}

// The expressions bound to a property in the block ("text: …"), or with `ofInnerItems` also
// to that property of an item it reaches ("label.text: …"), each with the lines it goes on over
// (a line ending in an operator, or a next line starting with one).
QList<QString> bindings(const QString &own, const QString &property, bool ofInnerItems = false)
{
    QList<QString> values;
    const QStringList lines = statementLines(own);
    const QRegularExpression start(u"^\\s*"_s + (ofInnerItems ? u"(?:\\w+\\.)*"_s : QString())
                                   + QRegularExpression::escape(property) + u"\\s*:\\s*(.*)$"_s);
    static const QRegularExpression endsOpen(uR"((\?|:|\+|\(|&&|\|\||,)\s*$)"_s);
    static const QRegularExpression goesOn(uR"(^\s*(\?|:|\.|\+|&&|\|\||\)))"_s);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = start.match(lines.at(i));
        if (!match.hasMatch())
            continue;
        QString value = match.captured(1);
        while (i + 1 < lines.size()
               && (endsOpen.match(value).hasMatch() || goesOn.match(lines.at(i + 1)).hasMatch()))
            value += u' ' + lines.at(++i).trimmed();
        values.append(value.trimmed());
    }
    return values;
}

// A text written in the view itself: a string, a translated string, a number, or a choice
// between such by a condition.
bool isLiteral(const QString &expression)
{
    static const QRegularExpression strings(
        uR"((?:qsTr\(\s*)?(?:"(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')(?:\s*\))?)"_s);
    static const QRegularExpression number(uR"(^[0-9.]+$)"_s);
    static const QRegularExpression choice(uR"(^[^?]*\?\s*@\s*:\s*(.*)$)"_s);
    QString shape = expression;
    shape.replace(strings, u"@"_s);
    shape = shape.trimmed();
    while (true) {
        if (shape == u"@"_s || number.match(shape).hasMatch())
            return true;
        const QRegularExpressionMatch match = choice.match(shape);
        if (!match.hasMatch())
            return false;
        shape = match.captured(1).trimmed();
    }
}

// The first expression bound to the property that is not written in the view itself.
std::optional<QString> dataBinding(const QString &own, const QString &property)
{
    for (const QString &value : bindings(own, property)) {
        if (!isLiteral(value))
            return value;
    }
    return std::nullopt;
}

bool setsPlainFormat(const QString &text)
{
    static const QRegularExpression plain(uR"(textFormat\s*:\s*(?:Text|Label)\.PlainText)"_s);
    return plain.match(text).hasMatch();
}

// Whether a control brings an item of its own that draws its text plain: a dialog its header, for
// its title; the others their content or delegate.
bool drawsPlainText(const QString &type, const QString &whole)
{
    static const QRegularExpression plainHeader(
        uR"(header\s*:\s*(?:Label|Text)\s*\{[^}]*textFormat\s*:\s*(?:Text|Label)\.PlainText)"_s);
    return type == u"Dialog"_s ? plainHeader.match(whole).hasMatch() : setsPlainFormat(whole);
}

// Text items draw `text` in their own format; the controls draw it, or their title, in the
// style's item unless they bring one of their own.
const QStringList textItems = {u"Text"_s, u"Label"_s};
const QStringList textControls = {
    u"CheckBox"_s,      u"RadioButton"_s,   u"Switch"_s,         u"MenuItem"_s,    u"ItemDelegate"_s,
    u"CheckDelegate"_s, u"RadioDelegate"_s, u"SwitchDelegate"_s, u"Button"_s,      u"ToolButton"_s,
    u"TabButton"_s,     u"RoundButton"_s,   u"DelayButton"_s,    u"MenuBarItem"_s, u"ToolTip"_s,
    u"ComboBox"_s,      u"Dialog"_s,        u"Menu"_s,
};

struct Component
{
    QString rootType;
    bool plain = false;
};

QString sourceDir()
{
    return QStringLiteral(QUILLMERE_SOURCE_DIR "/src");
}

QStringList qmlFiles()
{
    QStringList files;
    QDirIterator it(sourceDir(), {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(u"/node_modules/"_s))
            files.append(path);
    }
    files.sort();
    return files;
}

// The file written, or nothing when it could not be.
QString writeQml(const QString &path, const QString &qml)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(qml.toUtf8()) >= 0 ? path : QString();
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The project's own components that are a text item or a control at heart, by file name, and
// whether their root already draws plain text.
QHash<QString, Component> ownComponents()
{
    QHash<QString, Component> components;
    for (const QString &path : qmlFiles()) {
        const QList<ObjectBlock> blocks = objectBlocks(readAll(path));
        if (!blocks.isEmpty()) {
            const ObjectBlock &root = blocks.last();
            components.insert(QFileInfo(path).baseName(),
                              {root.type,
                               textItems.contains(root.type) ? setsPlainFormat(root.own)
                                                             : drawsPlainText(root.type, root.whole)});
        }
    }
    // A component built on another takes that one's root, through any number of steps.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = components.begin(); it != components.end(); ++it) {
            const auto base = components.constFind(it->rootType);
            if (base != components.cend() && base.key() != it.key()) {
                it->plain = it->plain || base->plain;
                it->rootType = base->rootType;
                changed = true;
            }
        }
    }
    return components;
}

// Controls drawn in the style's rich-text item that show only the application's own words:
// counts, dates and its own lists of choices, never a text from Jira.
const QSet<QString> ownWords = {
    u"BoardToolbarView.qml: toolbar.groupingLabel"_s,
    u"ConfirmationDialog.qml: dialog.actionText"_s,
    u"DatePickerField.qml: field.date.toLocaleDateString(Qt.locale(), Locale.ShortFormat)"_s,
    u"IssueAttachmentsBlock.qml: qsTr(\"Upload %1 file(s)\").arg(block.pendingCount)"_s,
    u"ADFRendererView.qml: qsTr(\"Show more (%1 of %2 blocks shown)\").arg(blocks.shownLimit.toLocaleString(Qt.locale(), \"f\", 0)) .arg(blocks.total.toLocaleString(Qt.locale(), \"f\", 0))"_s,
    u"BoardSettingsTab.qml: tab.expirationChoices"_s,
    u"BoardSettingsTab.qml: preset.modelData.label"_s,
    u"RefreshSettingsTab.qml: tab.intervalChoices"_s,
    u"SettingsView.qml: tabButton.modelData.title"_s,
};

// Each control of the file that shows a bound text with markup rendered, as "file:line what".
QStringList richTextControls(const QString &path, const QHash<QString, Component> &components)
{
    const QString fileName = QFileInfo(path).fileName();
    QStringList found;
    for (const ObjectBlock &block : objectBlocks(readAll(path))) {
        QString type = block.type;
        bool plain = false;
        if (const auto own = components.constFind(type); own != components.cend()) {
            type = own->rootType;
            plain = own->plain;
        }
        const auto report = [&](const QString &what, const QString &expression) {
            found.append(u"%1:%2 %3 shows %4 as markup: %5"_s.arg(fileName)
                             .arg(block.line)
                             .arg(block.type, what, expression));
        };
        if (textItems.contains(type)) {
            const std::optional<QString> text = dataBinding(block.own, u"text"_s);
            const bool keepsPlain = plain && bindings(block.own, u"textFormat"_s).isEmpty();
            if (text && !setsPlainFormat(block.own) && !keepsPlain)
                report(u"its text"_s, *text);
        } else if (textControls.contains(type) && !plain && !drawsPlainText(type, block.whole)) {
            for (const QString &property : {u"text"_s, u"title"_s, u"model"_s}) {
                const std::optional<QString> text = dataBinding(block.own, property);
                const bool shown = property != u"model"_s || type == u"ComboBox"_s;
                if (text && shown && !ownWords.contains(fileName + u": "_s + *text))
                    report(u"its "_s + property, *text);
            }
        }
        if (const std::optional<QString> tip = dataBinding(block.own, u"ToolTip.text"_s))
            report(u"a tool tip"_s, *tip);
    }
    return found;
}

// Names from Jira (a status, a user, a file, a field …) are shown through the cleaner, which keeps
// their letters in order and on one line. A binding proves it by calling BoardFormat.shownName or
// by reading a value whose C++ side already cleaned it under a "shown…" name. What the check
// takes for a name is a read of one of Jira's name keys, or a call of a function of the file that
// reads one; a component that shows one of its own properties unchanged, itself or through an
// alias, hands the proof to every place that sets that property.

// Shown as they are bound, on the block itself or on an item it reaches ("ToolTip.text",
// "label.text").
const QStringList shownProperties = {u"text"_s, u"title"_s, u"displayText"_s, u"placeholderText"_s};

// Names the view model hands over already cleaned under Jira's own key: a card's record and its
// field lines are cleaned whole.
const QSet<QString> cleanedNames = {
    u"IssueCardView.qml: fieldLine.modelData.name"_s,
    u"IssueCardView.qml: card.fixVersions.map(version => version.name ?? \"\").join(\", \")"_s,
};

// The expression without its strings and the parts that are cleaned.
QString uncleaned(const QString &expression)
{
    static const QRegularExpression strings(uR"("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')"_s);
    static const QRegularExpression shownMember(uR"(\??\.\s*shown\w*)"_s);
    // The cleaner, and the formats that clean what they are given before they show it.
    static const QRegularExpression cleaningCall(uR"(\b(?:shownName|avatarInitial)\s*\()"_s);
    QString rest = expression;
    rest.replace(strings, u"@"_s);
    for (QRegularExpressionMatch call; (call = cleaningCall.match(rest)).hasMatch();) {
        qsizetype end = call.capturedEnd();
        for (int depth = 1; end < rest.size() && depth > 0; ++end)
            depth += rest.at(end) == u'(' ? 1 : rest.at(end) == u')' ? -1 : 0;
        rest.replace(call.capturedStart(), end - call.capturedStart(), u"@"_s);
    }
    return rest.replace(shownMember, u"@"_s);
}

// Whether the word `match` found in `rest` is read there: neither called ("name(…)") nor the key
// of an object written there ("{name: …}"); a choice's "m.name : …" reads it.
bool isRead(const QString &rest, const QRegularExpressionMatch &match)
{
    static const QRegularExpression call(uR"(\s*\()"_s);
    static const QRegularExpression colon(uR"(\s*:)"_s);
    const auto follows = [&](const QRegularExpression &what) {
        return what
            .match(rest, match.capturedEnd(), QRegularExpression::NormalMatch,
                   QRegularExpression::AnchorAtOffsetMatchOption)
            .hasMatch();
    };
    if (follows(call))
        return false;
    qsizetype before = match.capturedStart() - 1;
    while (before >= 0 && rest.at(before).isSpace())
        --before;
    return !follows(colon) || (before >= 0 && rest.at(before) != u'{' && rest.at(before) != u',');
}

// Whether the expression reads one of Jira's name keys outside the cleaner, or calls one of
// `givingNames`, the functions of its file that do.
bool readsName(const QString &expression, const QSet<QString> &givingNames = {})
{
    static const QRegularExpression nameKey(uR"((?<![\w$])(?:name|displayName|filename)\b)"_s);
    static const QRegularExpression called(uR"((?<![\w$])(\w+)\s*\()"_s);
    const QString rest = uncleaned(expression);
    for (auto it = nameKey.globalMatch(rest); it.hasNext();) {
        if (isRead(rest, it.next()))
            return true;
    }
    for (auto it = called.globalMatch(rest); it.hasNext();) {
        if (givingNames.contains(it.next().captured(1)))
            return true;
    }
    return false;
}

// The text from the bracket at `open` to the one that closes it, strings already taken out.
QString bracketed(const QString &text, qsizetype open)
{
    const QChar opening = text.at(open);
    const QChar closing = opening == u'(' ? u')' : u'}';
    qsizetype end = open + 1;
    for (int depth = 1; end < text.size() && depth > 0; ++end)
        depth += text.at(end) == opening ? 1 : text.at(end) == closing ? -1 : 0;
    return text.mid(open, end - open);
}

// The functions written in the blocks whose body reads a name from Jira without the cleaner,
// also through another such function.
QSet<QString> functionsGivingNames(const QList<ObjectBlock> &blocks)
{
    static const QRegularExpression function(uR"(\bfunction\s+(\w+)\s*\([^)]*\)\s*\{)"_s);
    QHash<QString, QString> bodies;
    for (const ObjectBlock &block : blocks) {
        const QString rest = uncleaned(block.own);
        for (auto it = function.globalMatch(rest); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            bodies.insert(match.captured(1), bracketed(rest, match.capturedEnd() - 1));
        }
    }
    QSet<QString> giving;
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
            if (!giving.contains(it.key()) && readsName(it.value(), giving)) {
                giving.insert(it.key());
                changed = true;
            }
        }
    }
    return giving;
}

struct Shows
{
    QString rootId;
    QSet<QString> declared;
    QSet<QString> shown; // declared properties the component shows as they are set
};

QString idOf(const ObjectBlock &block)
{
    return bindings(block.own, u"id"_s).value(0);
}

// The aliases the root declares of a property of an item inside it ("property alias caption:
// label.text"), as the alias's name and the item's block and property.
struct Alias
{
    QString name;
    const ObjectBlock *item;
    QString property;
};

QList<Alias> propertyAliases(const QList<ObjectBlock> &blocks)
{
    static const QRegularExpression alias(uR"(property\s+alias\s+(\w+)\s*:\s*(\w+)\s*\.\s*(\w+))"_s);
    QList<Alias> aliases;
    for (auto it = alias.globalMatch(blocks.last().own); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        for (const ObjectBlock &block : blocks) {
            if (idOf(block) == match.captured(2))
                aliases.append({match.captured(1), &block, match.captured(3)});
        }
    }
    return aliases;
}

QSet<QString> declaredProperties(const ObjectBlock &root)
{
    static const QRegularExpression declared(uR"(property\s+[\w<>.]+\s+(\w+))"_s);
    QSet<QString> names;
    for (auto it = declared.globalMatch(root.own); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// The component's own properties an expression reads ("label.name", or "name" alone).
QSet<QString> readProperties(const QString &expression, const Shows &component)
{
    QSet<QString> read;
    const QString rest = uncleaned(expression);
    for (const QString &property : component.declared) {
        const QString pattern = u"(?<![\\w$.])(?:"_s
            + (component.rootId.isEmpty()
                   ? QString()
                   : QRegularExpression::escape(component.rootId) + u"\\s*\\??\\.\\s*"_s)
            + u")?"_s + property + u"\\b"_s;
        for (auto it = QRegularExpression(pattern).globalMatch(rest); it.hasNext();) {
            if (isRead(rest, it.next()))
                read.insert(property);
        }
    }
    return read;
}

// The values a property declared in the block starts with ("property string name: …").
QList<QString> propertyInitializers(const QString &own, const QString &property)
{
    QList<QString> values;
    const QRegularExpression declared(u"property\\s+[\\w<>.]+\\s+"_s + property + u"\\s*:"_s);
    for (const QString &line : own.split(u'\n')) {
        if (const QRegularExpressionMatch match = declared.match(line); match.hasMatch())
            values.append(withoutNextStatement(line.mid(match.capturedEnd())).trimmed());
    }
    return values;
}

// What a block shows: the bindings of its shown properties and of those its component hands on,
// and what its handlers and functions give a tool tip to show or set a shown property of an item
// to ("ToolTip.show(…)", "label.text = …").
QList<QString> shownBindings(const ObjectBlock &block, const QHash<QString, Shows> &components)
{
    static const QRegularExpression toolTip(uR"(\bToolTip\s*\.\s*show\s*\()"_s);
    static const QRegularExpression assigned(
        uR"((?<![\w$.])(?:\w+\s*\.\s*)+(?:text|title|displayText|placeholderText)\s*=(?![=>]))"_s);
    QSet<QString> properties(shownProperties.cbegin(), shownProperties.cend());
    if (const auto own = components.constFind(block.type); own != components.cend())
        properties.unite(own->shown);
    QList<QString> values;
    for (const QString &property : std::as_const(properties)) {
        for (const QString &value : bindings(block.own, property, true)) {
            if (!isLiteral(value))
                values.append(value);
        }
    }
    for (auto it = toolTip.globalMatch(block.own); it.hasNext();)
        values.append(bracketed(uncleaned(block.own.mid(it.next().capturedEnd() - 1)), 0));
    for (const QString &line : statementLines(block.own)) {
        if (const QRegularExpressionMatch match = assigned.match(line); match.hasMatch())
            values.append(line.mid(match.capturedEnd()).trimmed());
    }
    return values;
}

// Which properties each of the project's components shows unchanged, through any number of
// components between.
QHash<QString, Shows> shownComponentProperties(const QStringList &files)
{
    QHash<QString, Shows> components;
    QHash<QString, QList<ObjectBlock>> blocksOf;
    for (const QString &path : files) {
        const QList<ObjectBlock> blocks = objectBlocks(readAll(path));
        if (blocks.isEmpty())
            continue;
        const QString name = QFileInfo(path).baseName();
        blocksOf.insert(name, blocks);
        components.insert(name, {idOf(blocks.last()), declaredProperties(blocks.last()), {}});
    }
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = components.begin(); it != components.end(); ++it) {
            for (const Alias &alias : propertyAliases(blocksOf.value(it.key()))) {
                const bool shown = shownProperties.contains(alias.property)
                    || components.value(alias.item->type).shown.contains(alias.property);
                if (shown && !it->shown.contains(alias.name)) {
                    it->shown.insert(alias.name);
                    changed = true;
                }
            }
            for (const ObjectBlock &block : blocksOf.value(it.key())) {
                for (const QString &value : shownBindings(block, components)) {
                    const QSet<QString> read = readProperties(value, *it);
                    if (!it->shown.contains(read)) {
                        it->shown.unite(read);
                        changed = true;
                    }
                }
            }
        }
    }
    return components;
}

// Each binding of the file that shows a name from Jira without the cleaner, as "file:line what";
// a combo box shows the role its `textRole` names as it is.
QStringList uncleanedNames(const QString &path, const QHash<QString, Shows> &components)
{
    static const QRegularExpression nameRole(u"^[\"'](?:name|displayName|filename)[\"']$"_s);
    const QString fileName = QFileInfo(path).fileName();
    const QList<ObjectBlock> blocks = objectBlocks(readAll(path));
    const QSet<QString> givingNames = functionsGivingNames(blocks);
    QStringList found;
    for (const ObjectBlock &block : blocks) {
        const auto report = [&](const QString &value) {
            found.append(u"%1:%2 %3 shows a name without the cleaner: %4"_s.arg(fileName)
                             .arg(block.line)
                             .arg(block.type, value));
        };
        QList<QString> values = shownBindings(block, components);
        // A shown property of the component's own is shown with the value it starts with.
        if (&block == &blocks.last()) {
            for (const QString &property : components.value(QFileInfo(path).baseName()).shown)
                values += propertyInitializers(block.own, property);
        }
        for (const QString &value : std::as_const(values)) {
            if (readsName(value, givingNames) && !cleanedNames.contains(fileName + u": "_s + value))
                report(value);
        }
        for (const QString &role : bindings(block.own, u"textRole"_s)) {
            if (nameRole.match(role).hasMatch())
                report(u"textRole: "_s + role);
        }
    }
    return found;
}

} // namespace

class TestPlainTextControls : public QObject
{
    Q_OBJECT

private slots:
    // The check itself finds what it is for, and passes over what draws plain text.
    void findsMarkupControls_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<bool>("flagged");
        QTest::newRow("label bound to data") << u"Item {\n Label {\n text: issue.summary\n }\n}"_s << true;
        QTest::newRow("plain label")
            << u"Item {\n Label {\n text: issue.summary\n textFormat: Text.PlainText\n }\n}"_s << false;
        QTest::newRow("translated label") << u"Item {\n Label { text: qsTr(\"Save\") }\n}"_s << false;
        QTest::newRow("nested plain does not cover the outer text")
            << u"Item {\n Text {\n text: name\n Text { text: other; textFormat: Text.PlainText }\n }\n}"_s
            << true;
        QTest::newRow("check box with style's label")
            << u"Column {\n CheckBox { text: version.name }\n}"_s << true;
        QTest::newRow("check box with plain label")
            << u"Column {\n CheckBox {\n text: version.name\n contentItem: Text { text: parent.text; textFormat: Text.PlainText }\n }\n}"_s
            << false;
        QTest::newRow("menu item in a script block")
            << u"Menu {\n MenuItem {\n text: status.name\n onTriggered: { if (a) { b() } }\n }\n}"_s << true;
        QTest::newRow("dialog titled with data")
            << u"Item {\n Dialog {\n title: column.name\n Label { text: message; textFormat: Text.PlainText }\n }\n}"_s
            << true;
        QTest::newRow("dialog with a plain header")
            << u"Item {\n Dialog {\n title: column.name\n header: Label { text: title; textFormat: Text.PlainText }\n }\n}"_s
            << false;
        QTest::newRow("combo box over data") << u"Item {\n ComboBox { model: projects }\n}"_s << true;
        QTest::newRow("attached tool tip") << u"Item {\n Button {\n ToolTip.text: error\n }\n}"_s << true;
        QTest::newRow("string with a brace") << u"Item {\n Label {\n text: \"{\" + name\n }\n}"_s << true;
    }

    void findsMarkupControls()
    {
        QFETCH(QString, qml);
        QFETCH(bool, flagged);
        QTemporaryDir dir;
        const QString path = writeQml(dir.filePath(u"Probe.qml"_s), qml);
        QVERIFY(!path.isEmpty());
        QCOMPARE(!richTextControls(path, {}).isEmpty(), flagged);
    }

    // The name check finds a name shown raw, in each shape a view can show it in, also through a
    // component that shows a property of its own, and passes over a name that went through the
    // cleaner.
    void findsUncleanedNames_data()
    {
        QTest::addColumn<QString>("qml");
        QTest::addColumn<bool>("flagged");
        // A component of the project's own beside the view, as NameRow.qml; empty: none.
        QTest::addColumn<QString>("component");
        QTest::newRow("field name") << u"Item {\n Label {\n text: field.name\n }\n}"_s << true << QString();
        QTest::newRow("optional chain")
            << u"Item {\n Label { text: issue?.fields?.assignee?.displayName ?? \"\" }\n}"_s << true
            << QString();
        QTest::newRow("window title") << u"Window {\n title: attachment.filename\n}"_s << true << QString();
        QTest::newRow("through the cleaner")
            << u"Item {\n Label { text: BoardFormat.shownName(field.name ?? \"\") }\n}"_s << false
            << QString();
        QTest::newRow("one part cleaned, one not")
            << u"Item {\n Label { text: BoardFormat.shownName(project.name) + \" \" + board.name }\n}"_s
            << true << QString();
        QTest::newRow("cleaned by its C++ side")
            << u"Item {\n Label { text: site.shownName }\n}"_s << false << QString();
        QTest::newRow("a name as a key, not shown")
            << u"Item {\n Label {\n objectName: field.name\n text: qsTr(\"Name\")\n }\n}"_s << false
            << QString();
        QTest::newRow("a call named name")
            << u"Item {\n Label { text: format.name(value) }\n}"_s << false << QString();
        QTest::newRow("the word in a string")
            << u"Item {\n Label { text: qsTr(\"name: %1\").arg(count) }\n}"_s << false << QString();
        QTest::newRow("a component's property shown raw")
            << u"Row {\n id: label\n required property string name\n Label { text: label.name }\n}"_s << true
            << QString();
        QTest::newRow("a property that starts raw")
            << u"Item {\n id: view\n readonly property string fileName: attachment.filename\n Label { text: view.fileName }\n}"_s
            << true << QString();
        QTest::newRow("after another property on its line")
            << u"Item {\n Text { textFormat: Text.PlainText; text: row.modelData.displayName }\n}"_s << true
            << QString();
        QTest::newRow("in a choice") << u"Item {\n Label { text: m ? m.name : qsTr(\"None\") }\n}"_s << true
                                     << QString();
        QTest::newRow("read in a function")
            << u"Item {\n function personName(user) {\n return user.displayName\n }\n Label { text: personName(user) }\n}"_s
            << true << QString();
        QTest::newRow("cleaned in a function")
            << u"Item {\n function personName(user) {\n return BoardFormat.shownName(user.displayName)\n }\n Label { text: personName(user) }\n}"_s
            << false << QString();
        QTest::newRow("a tool tip shown from a handler")
            << u"Item {\n MouseArea {\n onEntered: ToolTip.show(section.name)\n }\n}"_s << true << QString();
        QTest::newRow("an alias of a text item's text")
            << u"Item {\n NameRow { caption: user.displayName }\n}"_s << true
            << u"Row {\n property alias caption: label.text\n Label { id: label; textFormat: Text.PlainText }\n}"_s;
        QTest::newRow("a property of an inner item")
            << u"Item {\n NameRow { label.text: user.displayName }\n}"_s << true
            << u"Row {\n property alias label: label\n Label { id: label; textFormat: Text.PlainText }\n}"_s;
        QTest::newRow("an inner item's text set in a handler")
            << u"Item {\n Label { id: title }\n Component.onCompleted: title.text = user.displayName\n}"_s
            << true << QString();
        QTest::newRow("a combo box's names by role")
            << u"Item {\n ComboBox {\n model: projects\n textRole: \"name\"\n }\n}"_s << true << QString();
        QTest::newRow("a combo box's own words by role")
            << u"Item {\n ComboBox {\n model: tab.intervalChoices\n textRole: \"label\"\n }\n}"_s << false
            << QString();
    }

    void findsUncleanedNames()
    {
        QFETCH(QString, qml);
        QFETCH(bool, flagged);
        QFETCH(QString, component);
        QTemporaryDir dir;
        QStringList files {writeQml(dir.filePath(u"Probe.qml"_s), qml)};
        if (!component.isEmpty())
            files.append(writeQml(dir.filePath(u"NameRow.qml"_s), component));
        QVERIFY(!files.contains(QString()));
        const QStringList found = uncleanedNames(files.first(), shownComponentProperties(files));
        QVERIFY2(found.isEmpty() != flagged,
                 qPrintable(found.isEmpty() ? u"nothing found"_s : found.join(u"\n"_s)));
    }

    // A component that shows a property as it is set hands the cleaning to its users, through any
    // number of components between.
    void followsNamesIntoComponents()
    {
        QTemporaryDir dir;
        const auto write = [&](const QString &name, const QString &qml) {
            return writeQml(dir.filePath(name), qml);
        };
        const QString title =
            write(u"TitleRow.qml"_s,
                  u"Row {\n id: row\n required property string heading\n Label { text: row.heading }\n}"_s);
        const QString picker = write(
            u"Picker.qml"_s,
            u"Column {\n id: picker\n property string caption\n TitleRow { heading: picker.caption }\n}"_s);
        const QString raw = write(u"Raw.qml"_s, u"Item {\n Picker { caption: field.name }\n}"_s);
        const QString cleaned =
            write(u"Cleaned.qml"_s, u"Item {\n Picker { caption: BoardFormat.shownName(field.name) }\n}"_s);
        const QString own = write(u"Own.qml"_s, u"Item {\n Picker { caption: qsTr(\"Components\") }\n}"_s);
        QVERIFY(!title.isEmpty() && !picker.isEmpty() && !raw.isEmpty() && !cleaned.isEmpty()
                && !own.isEmpty());
        const QHash<QString, Shows> components = shownComponentProperties({title, picker, raw, cleaned, own});
        QCOMPARE(uncleanedNames(raw, components).size(), 1);
        QVERIFY(uncleanedNames(cleaned, components).isEmpty());
        QVERIFY(uncleanedNames(own, components).isEmpty());
        QVERIFY(uncleanedNames(title, components).isEmpty());
    }

    void viewsShowBoundTextsAsPlainText_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList files = qmlFiles();
        QVERIFY(!files.isEmpty());
        for (const QString &path : files)
            QTest::newRow(qPrintable(QDir(sourceDir()).relativeFilePath(path))) << path;
    }

    void viewsShowBoundTextsAsPlainText()
    {
        QFETCH(QString, path);
        static const QHash<QString, Component> components = ownComponents();
        const QStringList found = richTextControls(path, components);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u"\n"_s)));
    }

    void viewsShowNamesThroughTheCleaner_data() { viewsShowBoundTextsAsPlainText_data(); }

    void viewsShowNamesThroughTheCleaner()
    {
        QFETCH(QString, path);
        static const QHash<QString, Shows> components = shownComponentProperties(qmlFiles());
        const QStringList found = uncleanedNames(path, components);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u"\n"_s)));
    }
};

QTEST_GUILESS_MAIN(TestPlainTextControls)
#include "tst_plaintextcontrols.moc"
