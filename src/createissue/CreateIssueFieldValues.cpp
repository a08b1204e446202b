/*
 * Holds the values of the create form's further fields and assembles the fields of the create
 * request. Values are kept by field id in the shape Jira takes, such as an object with an "id" for
 * an option; typed getters read them back, and setters go through storeAdditionalValue(), which
 * also emits the change. Numbers and users need a second store beside that map, for the text as
 * typed and for the whole user record. buildFields() finally merges the standard fields with the
 * further ones and keeps to what the metadata of the issue type offers.
 */
#include "CreateIssueViewModel.h"
#include "DecodingError.h"
#include "OneLineText.h"
#include "QmlRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

namespace quillmere {

namespace {

// Jira refers to records by a single member: "id" for options and issue types, "key" for projects
// and parents, "accountId" for users.
AnyCodableValue idObject(const QString &member, const QString &value)
{
    return AnyCodableValue::object({{member, value}});
}

// Options with ids "1" and "2" become [{"id": "1"}, {"id": "2"}].
AnyCodableValue idObjects(const QList<AllowedValue> &values)
{
    AnyCodableValue::Array array;
    for (const AllowedValue &value : values)
        array.append(idObject(QStringLiteral("id"), value.id));
    return array;
}

// Plain text as Jira's document fields take it: a paragraph per line, an empty line an empty
// paragraph.
AnyCodableValue documentOf(const QString &text)
{
    AnyCodableValue::Array paragraphs;
    // "a\n\nb" gives three paragraphs, the middle one without content. Empty text still gives one
    // empty paragraph, as split() returns one empty part for it.
    for (const QString &line : text.split(u'\n')) {
        AnyCodableValue::Object paragraph {{QStringLiteral("type"), QStringLiteral("paragraph")}};
        // The document format does not allow a text node with empty text, so an empty line gets no
        // "content" at all.
        if (!line.isEmpty())
            paragraph.insert(
                QStringLiteral("content"),
                AnyCodableValue::Array {AnyCodableValue::object(
                    {{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), line}})});
        paragraphs.append(paragraph);
    }
    return AnyCodableValue::object({{QStringLiteral("version"), qint64(1)},
                                    {QStringLiteral("type"), QStringLiteral("doc")},
                                    {QStringLiteral("content"), paragraphs}});
}

// Kinds that show nothing by themselves and are judged by their children. A kind missing from this
// list counts as visible content in showsSomething(), so a new block kind belongs here.
bool isContainer(ADFNode::Kind kind)
{
    switch (kind) {
    case ADFNode::Kind::Paragraph:
    case ADFNode::Kind::Heading:
    case ADFNode::Kind::BulletList:
    case ADFNode::Kind::OrderedList:
    case ADFNode::Kind::ListItem:
    case ADFNode::Kind::CodeBlock:
    case ADFNode::Kind::Blockquote:
    case ADFNode::Kind::Table:
    case ADFNode::Kind::TableRow:
    case ADFNode::Kind::TableHeader:
    case ADFNode::Kind::TableCell:
    case ADFNode::Kind::Panel:
    case ADFNode::Kind::MediaGroup:
    case ADFNode::Kind::MediaSingle:
        return true;
    default:
        return false;
    }
}

// Blank text, line breaks and empty blocks show nothing; media, mentions, emoji and the like do.
bool showsSomething(const ADFNode &node)
{
    if (node.kind() == ADFNode::Kind::Text)
        return !node.as<ADFNode::Text>()->text.trimmed().isEmpty();
    if (node.kind() == ADFNode::Kind::HardBreak)
        return false;
    if (!isContainer(node.kind()))
        return true;
    // Recurses to any depth and stops at the first visible node. A table whose cells hold only
    // blank paragraphs shows nothing, while one mention in a cell is enough.
    return std::any_of(node.content().cbegin(), node.content().cend(), showsSomething);
}

} // namespace

// Converts a JSON tree recursively. Its main use is the description, whose document arrives as
// JSON while the request is built from AnyCodableValue.
AnyCodableValue CreateIssueViewModel::anyCodableValue(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        // JSON has one number type, so whole numbers are turned back into integers: 3.0 becomes 3,
        // 2.5 stays a double. NaN fails the comparison with itself and infinity fails the range
        // check, so neither reaches the integer conversion.
        const double number = value.toDouble();
        // 2^63 itself does not fit; the range is checked before the conversion.
        if (std::trunc(number) == number && number >= -9223372036854775808.0
            && number < 9223372036854775808.0)
            return qint64(number);
        return number;
    }
    case QJsonValue::Array: {
        AnyCodableValue::Array array;
        for (const QJsonValue &element : value.toArray())
            array.append(anyCodableValue(element));
        return array;
    }
    case QJsonValue::Object: {
        AnyCodableValue::Object object;
        const QJsonObject members = value.toObject();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it)
            object.insert(it.key(), anyCodableValue(it.value()));
        return object;
    }
    // Null and undefined both become a default-constructed value.
    default:
        return {};
    }
}

// Missing metadata, an unknown field and a field without a list all give an empty list, so callers
// cannot tell these cases apart.
QList<AllowedValue> CreateIssueViewModel::allowedValues(const QString &fieldId) const
{
    if (!m_createMeta)
        return {};
    const auto field = m_createMeta->fields.constFind(fieldId);
    if (field == m_createMeta->fields.constEnd())
        return {};
    return field->allowedValues.value_or(QList<AllowedValue>());
}

bool CreateIssueViewModel::isRequired(const QString &fieldId) const
{
    if (!m_createMeta)
        return false;
    const auto field = m_createMeta->fields.constFind(fieldId);
    return field != m_createMeta->fields.constEnd() && field->required;
}

// The id of the epic link field differs between Jira sites, so it is found by its custom type.
// control() uses the same marker to give this field the parent control.
std::optional<QString> CreateIssueViewModel::epicLinkFieldId() const
{
    if (!m_createMeta)
        return std::nullopt;
    for (auto it = m_createMeta->fields.constBegin(); it != m_createMeta->fields.constEnd(); ++it) {
        const std::optional<CreateMetaFieldSchema> &schema = it->schema;
        if (schema && schema->custom && schema->custom->contains(QLatin1String("gh-epic-link")))
            return it.key();
    }
    return std::nullopt;
}

// Null without metadata or for an unknown id. The pointer leads into m_createMeta, so use it at
// once and do not keep it past a change of the metadata.
const CreateMetaField *CreateIssueViewModel::metaField(const QString &fieldId) const
{
    if (!m_createMeta)
        return nullptr;
    const auto field = m_createMeta->fields.constFind(fieldId);
    return field == m_createMeta->fields.constEnd() ? nullptr : &*field;
}

// Date and date-time fields share one control but are stored differently: the first as a bare day,
// the second as an instant with an offset.
bool CreateIssueViewModel::isDateTimeField(const QString &fieldId) const
{
    const CreateMetaField *field = metaField(fieldId);
    return field && field->schema && field->schema->type == QLatin1String("datetime");
}

// Decides three things together: whether the control offers several lines, whether setTextValue()
// keeps line breaks, and whether buildFields() wraps the text in a document. The description is
// not covered here, as it has its own document in m_description.
bool CreateIssueViewModel::takesDocument(const QString &fieldId) const
{
    const CreateMetaField *field = metaField(fieldId);
    if (!field || !field->schema || field->schema->type != QLatin1String("string"))
        return false;
    return field->schema->system == QLatin1String("environment")
        || field->schema->custom.value_or(QString()).endsWith(QLatin1String(":textarea"));
}

// Values of the further fields

void CreateIssueViewModel::storeAdditionalValue(const QString &fieldId,
                                                const std::optional<AnyCodableValue> &value)
{
    // Once a value is stored through here it no longer counts as a seeded default, which
    // buildFields() would drop in favour of the standard field's own value.
    m_seededDefaults.remove(fieldId);
    // No value removes the entry instead of storing a null, so a cleared field looks the same as
    // one never filled.
    if (value)
        m_additionalFieldValues.insert(fieldId, *value);
    else
        m_additionalFieldValues.remove(fieldId);
    emit additionalFieldValuesChanged();
}

QString CreateIssueViewModel::textValue(const QString &fieldId) const
{
    // A missing entry and a value that is not a string both read as empty text.
    return m_additionalFieldValues.value(fieldId).stringValue().value_or(QString());
}

void CreateIssueViewModel::setTextValue(const QString &typed, const QString &fieldId)
{
    // A field written as a document takes lines; any other holds one.
    const QString text = takesDocument(fieldId) ? typed : oneLineText(typed);
    // Empty text clears the field. Blanks typed into a document field are stored, but hasValue()
    // does not count them as an answer.
    storeAdditionalValue(fieldId, text.isEmpty() ? std::nullopt : std::optional<AnyCodableValue>(text));
}

std::optional<double> CreateIssueViewModel::numberValue(const QString &fieldId) const
{
    return m_additionalFieldValues.value(fieldId).numberValue();
}

void CreateIssueViewModel::setNumberValue(std::optional<double> number, const QString &fieldId)
{
    // A number set directly replaces what was typed, so the old text must go or numberProblem()
    // could still complain about it.
    m_numberInputs.remove(fieldId);
    storeAdditionalValue(fieldId, number ? std::optional<AnyCodableValue>(*number) : std::nullopt);
}

// Prefers the typed text while it is unreadable or still means the stored number, and otherwise
// formats the stored number. With "1.50" typed and 1.5 stored the user keeps seeing "1.50"; if 7
// is stored instead, "7" is shown.
QString CreateIssueViewModel::numberText(const QString &fieldId) const
{
    const std::optional<double> number = numberValue(fieldId);
    const auto typed = m_numberInputs.constFind(fieldId);
    if (typed != m_numberInputs.constEnd()) {
        bool ok = false;
        const double read = QLocale().toDouble(typed->trimmed(), &ok);
        // What the user is typing stays as typed: "1.0" on its way to "1.05" reads as 1.
        if (!ok || (number && read == *number))
            return *typed;
    }
    // The shortest form that reads back as the same double, so 0.1 does not appear with a tail of
    // digits.
    return number ? QLocale().toString(*number, 'g', QLocale::FloatingPointShortest) : QString();
}

void CreateIssueViewModel::setNumberTextOf(const QString &fieldId, const QString &text)
{
    bool ok = false;
    const double number = QLocale().toDouble(text.trimmed(), &ok);
    // JSON has no infinity or NaN, so a text that reads as either is treated as unreadable.
    const bool readable = ok && std::isfinite(number);
    setNumberValue(readable ? std::optional<double>(number) : std::nullopt, fieldId);
    // Must come after setNumberValue(), which removes the typed text. Its signal went out while
    // that text was missing, so a second one is needed to show it. For "12x" the stored number is
    // gone, the text stays visible and numberProblem() explains it.
    if (!text.trimmed().isEmpty()) {
        m_numberInputs.insert(fieldId, text);
        emit additionalFieldValuesChanged();
    }
}

std::optional<QString> CreateIssueViewModel::numberProblem(const QString &fieldId) const
{
    const auto typed = m_numberInputs.constFind(fieldId);
    const CreateMetaField *field = metaField(fieldId);
    // Typed text without a stored number is what marks a failed reading; setNumberTextOf() leaves
    // exactly that state. Blank input is not kept, so an emptied field raises no problem.
    if (typed == m_numberInputs.constEnd() || !field || numberValue(fieldId))
        return std::nullopt;
    // The example follows the user's locale: "1,234.5" in US English, "1.234,5" in German.
    return QStringLiteral("%1: \u201c%2\u201d is not a number; write numbers like %3")
        .arg(field->name, typed->trimmed(), QLocale().toString(1234.5, 'f', 1));
}

QString CreateIssueViewModel::fieldMessage(const QString &fieldId) const
{
    // One message per field: a validation error comes before a problem with the typed number, and
    // that before one with the typed date.
    if (const auto message = m_validationErrors.constFind(fieldId); message != m_validationErrors.constEnd())
        return *message;
    if (const std::optional<QString> problem = numberProblem(fieldId))
        return *problem;
    return dateProblem(fieldId).value_or(QString());
}

std::optional<AllowedValue> CreateIssueViewModel::selectedOption(const QString &fieldId) const
{
    const std::optional<AnyCodableValue> id = m_additionalFieldValues.value(fieldId)[QStringLiteral("id")];
    const std::optional<QString> idText = id ? id->stringValue() : std::nullopt;
    if (!idText)
        return std::nullopt;
    // Only the id is stored, so the full option is looked up in the current metadata. An id the
    // metadata no longer lists reads as no selection, although the value itself stays stored.
    for (const AllowedValue &value : allowedValues(fieldId)) {
        if (value.id == *idText)
            return value;
    }
    return std::nullopt;
}

void CreateIssueViewModel::setSelectedOption(const std::optional<AllowedValue> &option,
                                             const QString &fieldId)
{
    storeAdditionalValue(fieldId,
                         option ? std::optional<AnyCodableValue>(idObject(QStringLiteral("id"), option->id))
                                : std::nullopt);
}

QList<AllowedValue> CreateIssueViewModel::selectedOptions(const QString &fieldId) const
{
    // The local copy has to live as long as the pointer taken from it; calling arrayValue() on the
    // temporary directly would leave the pointer dangling.
    const AnyCodableValue stored = m_additionalFieldValues.value(fieldId);
    const AnyCodableValue::Array *elements = stored.arrayValue();
    if (!elements)
        return {};
    const QList<AllowedValue> allowed = allowedValues(fieldId);
    QList<AllowedValue> selected;
    // The result follows the order of the stored values, not that of the metadata, and skips ids
    // that are no longer allowed.
    for (const AnyCodableValue &element : *elements) {
        const std::optional<AnyCodableValue> id = element[QStringLiteral("id")];
        const std::optional<QString> idText = id ? id->stringValue() : std::nullopt;
        if (!idText)
            continue;
        const auto match = std::find_if(allowed.cbegin(), allowed.cend(),
                                        [&](const AllowedValue &value) { return value.id == *idText; });
        if (match != allowed.cend())
            selected.append(*match);
    }
    return selected;
}

void CreateIssueViewModel::setSelectedOptions(const QList<AllowedValue> &options, const QString &fieldId)
{
    storeAdditionalValue(
        fieldId, options.isEmpty() ? std::nullopt : std::optional<AnyCodableValue>(idObjects(options)));
}

QStringList CreateIssueViewModel::stringList(const QString &fieldId) const
{
    const AnyCodableValue stored = m_additionalFieldValues.value(fieldId);
    const AnyCodableValue::Array *elements = stored.arrayValue();
    QStringList strings;
    if (!elements)
        return strings;
    // Elements that are not strings are skipped, so the result can be shorter than the stored
    // array.
    for (const AnyCodableValue &element : *elements) {
        if (const std::optional<QString> text = element.stringValue())
            strings.append(*text);
    }
    return strings;
}

void CreateIssueViewModel::setStringList(const QStringList &labels, const QString &fieldId)
{
    AnyCodableValue::Array array;
    for (const QString &label : labels)
        array.append(label);
    // An empty list clears the field rather than storing an empty array.
    storeAdditionalValue(fieldId, labels.isEmpty() ? std::nullopt : std::optional<AnyCodableValue>(array));
}

std::optional<JiraUser> CreateIssueViewModel::userFieldSelection(const QString &fieldId) const
{
    const auto found = m_userFieldSelections.constFind(fieldId);
    return found == m_userFieldSelections.constEnd() ? std::nullopt : std::optional<JiraUser>(*found);
}

// The whole user is kept for display, while the value to send holds just the account id. Change
// both through here, or the name shown and the user sent drift apart.
void CreateIssueViewModel::setUserFieldSelection(const std::optional<JiraUser> &user, const QString &fieldId)
{
    if (user)
        m_userFieldSelections.insert(fieldId, *user);
    else
        m_userFieldSelections.remove(fieldId);
    // Sent before the value is stored, so a listener that reads the field's value here still gets
    // the previous one; additionalFieldValuesChanged follows.
    emit userFieldSelectionsChanged();
    storeAdditionalValue(
        fieldId,
        user ? std::optional<AnyCodableValue>(idObject(QStringLiteral("accountId"), user->accountId))
             : std::nullopt);
}

// From here to setUserFieldSelectionOf() the accessors only convert between records and the
// variants QML handles; the work is done by the typed methods they call.
QVariantList CreateIssueViewModel::allowedValueList(const QString &fieldId) const
{
    return jsonList(allowedValues(fieldId));
}

QVariant CreateIssueViewModel::selectedOptionOf(const QString &fieldId) const
{
    return recordValue(selectedOption(fieldId));
}

void CreateIssueViewModel::setSelectedOptionOf(const QString &fieldId, const QVariant &option)
{
    setSelectedOption(recordFrom<AllowedValue>(option), fieldId);
}

QVariantList CreateIssueViewModel::selectedOptionsOf(const QString &fieldId) const
{
    return jsonList(selectedOptions(fieldId));
}

void CreateIssueViewModel::setSelectedOptionsOf(const QString &fieldId, const QVariant &options)
{
    setSelectedOptions(recordsFrom<AllowedValue>(options), fieldId);
}

QVariant CreateIssueViewModel::userFieldSelectionOf(const QString &fieldId) const
{
    return recordValue(userFieldSelection(fieldId));
}

void CreateIssueViewModel::setUserFieldSelectionOf(const QString &fieldId, const QVariant &user)
{
    setUserFieldSelection(recordFrom<JiraUser>(user), fieldId);
}

// The body

bool CreateIssueViewModel::hasValue(const QString &fieldId) const
{
    // A description made of blank paragraphs counts as missing, even though the document exists.
    if (fieldId == QLatin1String("description"))
        return m_description
            && std::any_of(m_description->content.cbegin(), m_description->content.cend(), showsSomething);
    if (fieldId == QLatin1String("priority"))
        return m_selectedPriority.has_value();
    if (fieldId == QLatin1String("assignee"))
        return m_selectedAssignee.has_value();
    if (fieldId == QLatin1String("labels"))
        return !m_labels.isEmpty();
    if (fieldId == QLatin1String("fixVersions"))
        return !m_selectedFixVersions.isEmpty();
    if (fieldId == QLatin1String("components"))
        return !m_selectedComponents.isEmpty();
    if (fieldId == QLatin1String("duedate"))
        return m_dueDate.has_value();
    // Both fields are filled by the one parent picker, so the selected parent answers for either.
    // Without an epic link field the second comparison is false for every id.
    if (fieldId == QLatin1String("parent") || fieldId == epicLinkFieldId())
        return m_selectedParent.has_value();

    const auto found = m_additionalFieldValues.constFind(fieldId);
    if (found == m_additionalFieldValues.constEnd())
        return false;
    switch (found->type()) {
    case AnyCodableValue::Type::String:
        // Blanks are no answer to a required field.
        return !found->stringValue()->trimmed().isEmpty();
    case AnyCodableValue::Type::Array:
        return !found->arrayValue()->isEmpty();
    case AnyCodableValue::Type::Null:
        return false;
    // For the remaining types being present is enough, so the number 0 is an answer.
    default:
        return true;
    }
}

// Project, issue type and summary go out in every request, whatever the metadata says; the rest
// must pass offered().
QHash<QString, AnyCodableValue> CreateIssueViewModel::buildFields(const JiraIssueType &issueType) const
{
    QHash<QString, AnyCodableValue> fields;
    fields.insert(QStringLiteral("project"), idObject(QStringLiteral("key"), m_projectKey));
    fields.insert(QStringLiteral("issuetype"), idObject(QStringLiteral("id"), issueType.id));
    fields.insert(QStringLiteral("summary"), m_summary);

    // Only what this type's metadata offers goes out: values kept from another type, or from a
    // row the type does not show, stay in the form but are not sent.
    const bool metaIsForType = m_createMeta && m_createMetaIssueTypeId == issueType.id;
    // False for every field while the metadata is missing or belongs to another type, so the
    // request then holds only project, issue type and summary.
    const auto offered = [&](const QString &fieldId) {
        return metaIsForType && m_createMeta->fields.contains(fieldId);
    };

    if (m_description && offered(QStringLiteral("description"))) {
        // A document that cannot be written as JSON is left out rather than sent broken.
        try {
            fields.insert(QStringLiteral("description"), anyCodableValue(m_description->toJson()));
        } catch (const EncodingError &) {
        }
    }
    if (m_selectedPriority && offered(QStringLiteral("priority")))
        fields.insert(QStringLiteral("priority"), idObject(QStringLiteral("id"), m_selectedPriority->id));
    if (m_selectedAssignee && offered(QStringLiteral("assignee")))
        fields.insert(QStringLiteral("assignee"),
                      idObject(QStringLiteral("accountId"), m_selectedAssignee->accountId));
    if (!m_labels.isEmpty() && offered(QStringLiteral("labels"))) {
        AnyCodableValue::Array labels;
        for (const QString &label : m_labels)
            labels.append(label);
        fields.insert(QStringLiteral("labels"), labels);
    }
    if (!m_selectedFixVersions.isEmpty() && offered(QStringLiteral("fixVersions")))
        fields.insert(QStringLiteral("fixVersions"), idObjects(m_selectedFixVersions));
    if (!m_selectedComponents.isEmpty() && offered(QStringLiteral("components")))
        fields.insert(QStringLiteral("components"), idObjects(m_selectedComponents));
    if (m_dueDate && offered(QStringLiteral("duedate")))
        fields.insert(QStringLiteral("duedate"), m_dueDate->toString(Qt::ISODate));

    // The parent is sent once, with "parent" preferred over the epic link. The shapes differ: for
    // an issue "ABC-1" it is {"key": "ABC-1"} in "parent", but the bare string "ABC-1" in the epic
    // link field.
    if (m_selectedParent && metaIsForType) {
        if (offered(QStringLiteral("parent")))
            fields.insert(QStringLiteral("parent"), idObject(QStringLiteral("key"), m_selectedParent->key));
        else if (const std::optional<QString> epicLink = epicLinkFieldId())
            fields.insert(*epicLink, m_selectedParent->key);
    }

    // Runs last on purpose: insert() replaces an entry made above, so a further value that is not
    // skipped here wins over the standard one with the same id. A seeded priority is sent while
    // the user has picked none, and skipped once one is selected.
    for (auto it = m_additionalFieldValues.constBegin(); it != m_additionalFieldValues.constEnd(); ++it) {
        if (it->isNull() || !offered(it.key()))
            continue;
        // A default seeds a standard field; what the user chose for it wins.
        if (standardCreateFieldIds.contains(it.key()) && m_seededDefaults.contains(it.key())
            && hasValue(it.key()))
            continue;
        // Typed as plain text, sent as the document Jira takes for such a field.
        const std::optional<QString> text = it->stringValue();
        // Only strings are wrapped; a value that is already an object goes out unchanged.
        fields.insert(it.key(), text && takesDocument(it.key()) ? documentOf(*text) : *it);
    }
    return fields;
}

} // namespace quillmere
