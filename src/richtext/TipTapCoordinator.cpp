#include "TipTapCoordinator.h"

#include "ADFRendering.h"
#include "APIError.h"
#include "FileSizeText.h"
#include "JsonVariant.h"
#include "RichTextLog.h"
#include "SharedADFDocument.h"
#include "TypedText.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace quillmere {

namespace {

using namespace Qt::StringLiterals;

// A page that has not answered the last read by then is let go without it: a hung page must
// not keep a closed panel.
constexpr std::chrono::milliseconds lastEditBound {3000};
// How long a last read waits before it asks a page again for keys still on their way to it, and
// how often it looks whether the keys given to the page are in.
constexpr std::chrono::milliseconds keysWait {50};

// The key sent after inputs given to the page, which the page's script answers instead of
// taking (EditorPageSource::inputFenceScript).
constexpr Qt::Key inputFenceKey = Qt::Key_F24;
// How often an input given to the page is checked on, and how long it may take with what it
// asked for (an @mention's people, from Jira) before the next one goes all the same.
constexpr std::chrono::milliseconds inputFenceWait {100};
constexpr std::chrono::milliseconds inputSettleBound {10000};
// Held keys go into the page in runs of at most this many, each checked on as a whole.
constexpr std::size_t keysPerRun = 64;
// A pause this long before a key ends the page's undo step (the editor's own grouping delay).
constexpr std::chrono::milliseconds undoStepPause {500};

// At most this many people are offered for one @mention.
constexpr qsizetype mentionResultLimit = 8;

// One thread turns the editors' documents into the page's JSON and back, in the order asked: a
// long description takes a few hundred milliseconds each way, which the window must not wait
// for, and a document sent or read later must not overtake an earlier one.
class DocumentConverter : public QThreadPool
{
public:
    DocumentConverter() { setMaxThreadCount(1); }
};
Q_GLOBAL_STATIC(DocumentConverter, documentConverters)

// Whether the next key must wait until the page has done what this one set going: Enter or Tab
// may wait for an @mention's people, and the editor learns where a caret key put the caret only
// when the browser tells it, a moment later; a key typed before then would land where it was.
bool waitsForThePage(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// The text a held key only types, which the page is given as text: empty for any other step.
QString typedText(const HeldStep &step)
{
    if (!step.event || step.event->type() != QEvent::KeyPress)
        return {};
    return HeldInput::typedBy(static_cast<const QKeyEvent &>(*step.event));
}

// Waits until `coordinator` emits `signal`, or `interval` at the latest.
template<typename Signal>
QCoro::Task<> wakeOn(const TipTapCoordinator *coordinator, Signal signal, std::chrono::milliseconds interval)
{
    QTimer wake;
    wake.setSingleShot(true);
    QObject::connect(coordinator, signal, &wake, [&wake] { wake.start(0); });
    wake.start(interval);
    co_await wake;
}

QThreadPool *documentConverter()
{
    return documentConverters();
}

std::optional<ADFDocument> documentFromJson(const QVariant &json)
{
    if (json.metaType() == QMetaType::fromType<SharedADFDocument>()) {
        const SharedADFDocument shared = json.value<SharedADFDocument>();
        return shared ? std::optional(*shared) : std::nullopt;
    }
    const QJsonValue value = jsonFromVariant(json);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return ADFDocument::fromJson(JsonReader(value));
}

// A document's JSON longer than this goes to the page in slices of this size, one script each:
// a script is copied and escaped on the window's thread on its way, some tens of milliseconds
// for a long description's 3.6 MB.
constexpr qsizetype pushSliceLength = 256 * 1024;

// What shows a document in the page: the slices of its JSON that the page gathers first, when it
// is long, then the script that shows it. The script is empty when the document cannot be
// written.
struct PushScript
{
    QStringList slices;
    QString script;
    QString error;
};

QString javaScriptString(QStringView text)
{
    // A JSON array of one string is a JavaScript literal of the text, quotes and all.
    const QByteArray array = QJsonDocument(QJsonArray {text.toString()}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(1, array.size() - 2));
}

PushScript pushScript(const std::optional<ADFDocument> &document, quint64 push)
{
    static const QString scrollToTop =
        u"\nvar __c = document.getElementById('editor-container'); if (__c) __c.scrollTop = 0;"_s;
    QString text;
    try {
        text = document
            ? QString::fromUtf8(QJsonDocument(document->toJson().toObject()).toJson(QJsonDocument::Compact))
            : u"null"_s;
    } catch (const EncodingError &error) {
        return {{}, {}, QString::fromUtf8(error.what())};
    }
    if (text.size() <= pushSliceLength)
        return {{}, u"window.editorAPI.setADF("_s + text + u");"_s + scrollToTop, {}};
    PushScript sliced;
    const QString gathered = u"window.__quillmereIncoming[%1]"_s.arg(push);
    sliced.slices.append(
        u"(window.__quillmereIncoming = window.__quillmereIncoming || {})[%1] = [];"_s.arg(push));
    for (qsizetype from = 0; from < text.size();) {
        // A character cut in two crosses as two escaped halves, which the page puts together.
        const qsizetype length = std::min(pushSliceLength, text.size() - from);
        sliced.slices.append(gathered + u".push("_s + javaScriptString(QStringView(text).sliced(from, length))
                             + u");"_s);
        from += length;
    }
    sliced.script =
        u"window.editorAPI.setADF(JSON.parse(%1.join(''))); delete %1;"_s.arg(gathered) + scrollToTop;
    return sliced;
}

// The page's document from its JSON text, and how many keys the page had been given.
struct ReadDocument
{
    std::optional<ADFDocument> document;
    std::optional<quint64> keys;
    // The page holds no document.
    bool empty = false;
    QString error;
};

ReadDocument readDocument(const QString &text)
{
    ReadDocument read;
    try {
        const JsonReader answer(JsonReader::parse(text.toUtf8()));
        read.keys = quint64(answer.member("keys").toInt64());
        const JsonReader document = answer.member("adf");
        read.empty = document.isNull();
        if (!read.empty)
            read.document = document.decode<ADFDocument>();
    } catch (const DecodingError &error) {
        read.error = error.description();
    }
    return read;
}

bool isInteger(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
        || type == QMetaType::ULongLong)
        return true;
    if (type != QMetaType::Double)
        return false;
    const double number = value.toDouble();
    return std::isfinite(number) && std::floor(number) == number;
}

bool isNumber(const QVariant &value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double;
}

QVariantMap mentionResult(const JiraUser &user)
{
    QVariantMap result {{u"accountId"_s, user.accountId}, {u"displayName"_s, user.displayName}};
    if (user.avatarUrls) {
        const JiraUser::AvatarUrls &urls = *user.avatarUrls;
        for (const std::optional<QString> &url : {urls._48x48, urls._32x32, urls._24x24, urls._16x16}) {
            if (url) {
                result.insert(u"avatarUrl"_s, *url);
                break;
            }
        }
    }
    return result;
}

} // namespace

TipTapCoordinator::TipTapCoordinator(QObject *parent)
    : QObject(parent)
{
    connect(&m_bridge, &EditorBridge::messageReceived, this,
            qOverload<const QString &>(&TipTapCoordinator::handleMessage));
    connect(&m_mentionPanel, &MentionSuggestionViewModel::committed, this, &TipTapCoordinator::commitMention);
}

void TipTapCoordinator::setPage(EditorPage *page)
{
    if (m_page == page)
        return;
    if (m_page)
        disconnect(m_page, nullptr, this, nullptr);
    m_page = page;
    if (m_page)
        connect(m_page, &EditorPage::userTyped, this, &TipTapCoordinator::noteTyped);
    emit pageChanged();
}

bool TipTapCoordinator::holdsUntoldText() const
{
    return HeldInput::spellsText(m_typing)
        || std::any_of(m_untold.cbegin(), m_untold.cend(),
                       [](const Untold &typed) { return HeldInput::spellsText(typed.spelt); });
}

void TipTapCoordinator::setTyping(const QString &typing)
{
    const bool held = holdsUntoldText();
    m_typing = typing;
    if (held != holdsUntoldText())
        emit untoldTextChanged();
}

void TipTapCoordinator::noteTyped(const QString &spelt, quint64 key)
{
    if (spelt.isEmpty())
        return;
    // A page given up on takes nothing more: what reaches it is the box's.
    if (m_stalled) {
        keepAtEnd(spelt);
        return;
    }
    const bool held = holdsUntoldText();
    m_untold.append({++m_typedIntoPage, key, spelt});
    if (held != holdsUntoldText())
        emit untoldTextChanged();
}

void TipTapCoordinator::tellTyped(quint64 typed, std::optional<quint64> keysTaken)
{
    const bool held = holdsUntoldText();
    m_untold.removeIf([typed, keysTaken](const Untold &untold) {
        return keysTaken && untold.key > 0 ? untold.key <= *keysTaken : untold.typed <= typed;
    });
    if (held != holdsUntoldText())
        emit untoldTextChanged();
}

void TipTapCoordinator::setUserService(UserService *userService)
{
    if (m_userService == userService)
        return;
    m_userService = userService;
    emit userServiceChanged();
}

void TipTapCoordinator::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    emit editableChanged();
}

void TipTapCoordinator::setMediaFiles(const QVariantMap &files)
{
    if (m_mediaFiles == files)
        return;
    m_mediaFiles = files;
    emit mediaFilesChanged();
    if (m_isReady && m_navigationComplete)
        pushMediaFiles();
}

void TipTapCoordinator::pushMediaFiles()
{
    if (!m_page || m_mediaFiles.isEmpty())
        return;
    QJsonObject names;
    for (auto it = m_mediaFiles.cbegin(); it != m_mediaFiles.cend(); ++it) {
        const QJsonObject attachment = jsonFromVariant(it.value()).toObject();
        const QString name = attachment.value(u"filename"_s).toString();
        const QJsonValue size = attachment.value(u"size"_s);
        names.insert(it.key(),
                     size.isDouble() ? u"%1 (%2)"_s.arg(name, fileSizeText(qint64(size.toDouble()))) : name);
    }
    evaluateUnawaited(u"window.editorAPI.setMediaFiles("_s
                          + QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)) + u")"_s,
                      "Failed to name the media files: %s");
}

QVariant TipTapCoordinator::documentJson() const
{
    return ownerForm(m_document);
}

QVariant TipTapCoordinator::ownerForm(const std::optional<ADFDocument> &document) const
{
    if (!document)
        return QVariant::fromValue(nullptr);
    if (m_ownerSharesDocuments)
        return QVariant::fromValue(shareDocument(*document));
    return document->toJson().toObject().toVariantMap();
}

void TipTapCoordinator::setDocumentJson(const QVariant &json)
{
    try {
        // An owner that hands over its document itself gets it back so: a long one then never
        // crosses as JSON on the window's thread.
        if (json.metaType() == QMetaType::fromType<SharedADFDocument>())
            m_ownerSharesDocuments = true;
        else if (!json.isNull())
            m_ownerSharesDocuments = false;
        setDocument(documentFromJson(json));
    } catch (const DecodingError &error) {
        // The page keeps what it shows; nothing of the owner's is overwritten.
        qCCritical(lcTipTapEditor, "Cannot edit a document that is not valid ADF: %s",
                   qUtf8Printable(error.description()));
    }
}

void TipTapCoordinator::setDocument(const std::optional<ADFDocument> &document)
{
    if (m_document != document) {
        m_document = document;
        ++m_ownerDocuments;
        if (!m_inputNotice.isEmpty()) {
            m_inputNotice.clear();
            emit inputNoticeChanged();
        }
        // The page is given this document in place of what it holds, keys typed so far included.
        tellTyped(m_typedIntoPage);
        emit documentChanged();
    }
    if (!m_navigationComplete) {
        m_pendingContent = document;
        m_hasPending = true;
        return;
    }
    setADFContent(document);
}

QCoro::Task<std::optional<ADFDocument>> TipTapCoordinator::getADFContent()
{
    const PageRead read = co_await readPage();
    co_return read.document;
}

QCoro::Task<TipTapCoordinator::PageRead> TipTapCoordinator::readPage()
{
    if (!m_page) {
        qCCritical(lcTipTapEditor, "WebView not available for getADFContent");
        co_return {};
    }
    // Nothing a page given up on answers is taken.
    if (m_stalled)
        co_return {};
    QPointer<TipTapCoordinator> self = this;
    const quint64 typed = m_typedIntoPage;
    // With how many keys the page had been given by then: keys typed after the question may be
    // in the answer too.
    const EditorPage::Result result = co_await m_page->evaluate(
        u"JSON.stringify({keys: window.__quillmereKeys || 0, adf: window.editorAPI.getADF() || null})"_s);
    if (!self || m_stalled)
        co_return {};
    if (!result.ok) {
        qCCritical(lcTipTapEditor, "Failed to get ADF content: %s", qUtf8Printable(result.error));
        co_return {};
    }
    if (result.value.typeId() != QMetaType::QString || result.value.toString() == "null"_L1) {
        tellTyped(typed);
        co_return {true, std::nullopt};
    }
    // A named future: temporaries inside a co_await expression are destroyed twice by this
    // compiler.
    QFuture<ReadDocument> reading =
        QtConcurrent::run(documentConverter(), readDocument, result.value.toString());
    const ReadDocument read = co_await reading;
    if (!self || m_stalled)
        co_return {};
    tellTyped(typed, read.keys);
    if (read.empty)
        co_return {true, std::nullopt, read.keys};
    if (!read.document) {
        qCCritical(lcTipTapEditor, "Failed to get ADF content: %s", qUtf8Printable(read.error));
        co_return {};
    }
    co_return {true, read.document, read.keys};
}

QCoro::Task<> TipTapCoordinator::setADFContent(std::optional<ADFDocument> document)
{
    if (!m_page) {
        qCCritical(lcTipTapEditor, "WebView not available for setADFContent");
        co_return;
    }
    // The box shows the owner's document once the page is given up on.
    if (m_stalled)
        co_return;
    if (!m_isReady) {
        m_pendingContent = document;
        m_hasPending = true;
        qCDebug(lcTipTapEditor, "Editor not ready, storing pending content");
        co_return;
    }
    // The page owns the text until the keys given to it are in and it has been read for what
    // they made; the owner's document goes after.
    if (m_replays > 0 || m_lastEditReads > 0) {
        m_pushWaitsForKeys = true;
        co_return;
    }
    // While a push is on its way the page may yet change: what it shows is known only after.
    if (m_pushesUnderWay == 0 && !m_shownUnknown && document == m_currentContent)
        co_return;
    co_await pushContent(std::move(document));
}

QCoro::Task<> TipTapCoordinator::pushContent(std::optional<ADFDocument> document)
{
    if (!m_page || m_stalled)
        co_return;
    QPointer<TipTapCoordinator> self = this;
    // Under way from here: keys wait while the document is written and sent.
    if (++m_pushesUnderWay == 1)
        emit pushingContentChanged();
    const quint64 pushNumber = ++m_pushesStarted;
    QFuture<PushScript> writing = QtConcurrent::run(documentConverter(), pushScript, document, pushNumber);
    const PushScript push = co_await writing;
    // The answer to the last script sent; `shown` once the page took the whole document.
    std::optional<EditorPage::Result> result;
    bool shown = false;
    for (const QString &slice : push.slices) {
        if (!self || !m_page)
            break;
        result = co_await m_page->evaluate(slice);
        if (!result->ok)
            break;
    }
    // Writes and slices take turns of the event loop, and a later push whose write ended at once
    // goes on before an earlier one resumes: a document pushed meanwhile is the newer one and
    // stays shown, whichever reached the page first. This one is let go, with its slices.
    const bool overtaken = self && pushNumber != m_pushesStarted;
    if (overtaken) {
        if (m_page && !push.slices.isEmpty())
            evaluateUnawaited(u"delete window.__quillmereIncoming[%1];"_s.arg(pushNumber),
                              "Failed to set ADF content: %s");
    } else if (self && m_page && !push.script.isEmpty() && (!result || result->ok)) {
        result = co_await m_page->evaluate(push.script);
        shown = result->ok;
    }
    if (!self)
        co_return;
    // What the page holds after an overtaken push is for the newer one to tell, and nothing
    // of a page given up on is.
    if (!m_stalled) {
        if (!overtaken && !push.error.isEmpty()) {
            qCCritical(lcTipTapEditor, "Failed to set ADF content: %s", qUtf8Printable(push.error));
            setContentFailure(push.error);
        } else if (shown) {
            m_currentContent = std::move(document);
            m_shownUnknown = false;
            setContentFailure({});
        } else if (!overtaken && result && !result->ok) {
            qCCritical(lcTipTapEditor, "Failed to set ADF content: %s", qUtf8Printable(result->error));
            setContentFailure(result->error);
        }
    }
    if (--m_pushesUnderWay == 0)
        emit pushingContentChanged();
}

void TipTapCoordinator::setContentFailure(const QString &failure)
{
    if (m_contentFailure == failure)
        return;
    const bool wasEditable = m_contentFailure.isEmpty();
    m_contentFailure = failure;
    emit contentFailureChanged();
    if (wasEditable != failure.isEmpty())
        sendEditable(m_editable && failure.isEmpty());
}

QCoro::Task<> TipTapCoordinator::sendEditable(bool editable)
{
    if (!m_page)
        co_return;
    if (!m_isReady) {
        qCDebug(lcTipTapEditor, "Editor not ready for setEditable, will be applied when ready");
        co_return;
    }
    const QString script = u"window.editorAPI.setEditable(%1)"_s.arg(editable ? u"true"_s : u"false"_s);
    const EditorPage::Result result = co_await m_page->evaluate(script);
    if (!result.ok)
        qCCritical(lcTipTapEditor, "Failed to set editable: %s", qUtf8Printable(result.error));
}

QCoro::Task<> TipTapCoordinator::pushPending()
{
    try {
        std::optional<ADFDocument> pending = std::exchange(m_pendingContent, std::nullopt);
        m_hasPending = false;
        co_await pushContent(std::move(pending));
    } catch (const std::exception &error) {
        qCCritical(lcTipTapEditor, "Failed to set ADF content: %s", error.what());
    }
}

bool TipTapCoordinator::takeRead(quint64 readNumber)
{
    if (readNumber < m_newestReadTaken)
        return false;
    m_newestReadTaken = readNumber;
    return true;
}

void TipTapCoordinator::adoptPageDocument(const ADFDocument &document)
{
    if (m_document == document)
        m_currentContent = document;
    else
        writePageDocument(document);
}

void TipTapCoordinator::writePageDocument(const ADFDocument &document)
{
    m_currentContent = document;
    m_document = document;
    emit documentChanged();
    emit documentWritten();
}

QCoro::Task<> TipTapCoordinator::readEdit()
{
    // What the page tells while held keys go in is read once they are all in.
    if (m_replays > 0)
        co_return;
    try {
        QPointer<TipTapCoordinator> self = this;
        const quint64 ownerDocuments = m_ownerDocuments;
        const quint64 readNumber = ++m_readsStarted;
        const bool shownKnown = !m_shownUnknown;
        const quint64 pushes = m_pushesStarted;
        const bool pushing = m_pushesUnderWay > 0;
        const std::optional<ADFDocument> read = co_await getADFContent();
        if (!self)
            co_return;
        // A read that failed or found nothing leaves the owner's document alone, and so does
        // one from a page that does not hold it, one whose document the owner has replaced
        // meanwhile, one older than a read already taken, or one that a document sent to the page
        // may have come after: it may show what that document replaced (a comment posted a
        // moment ago). A long one is compared once: that alone takes milliseconds.
        if (!read || !m_contentFailure.isEmpty() || ownerDocuments != m_ownerDocuments || !shownKnown
            || m_shownUnknown || pushing || pushes != m_pushesStarted || !takeRead(readNumber)
            || read == m_document)
            co_return;
        // Keys given to the page since are the owner's once the page is read for all of them.
        if (m_replays > 0)
            co_return;
        writePageDocument(*read);
        emit contentEdited();
    } catch (const std::exception &error) {
        qCCritical(lcTipTapEditor, "Failed to get ADF content: %s", error.what());
    }
}

void TipTapCoordinator::navigationFinished(bool succeeded, const QString &error)
{
    if (!succeeded) {
        qCCritical(lcTipTapEditor, "WebView failed to load: %s", qUtf8Printable(error));
        return;
    }
    qCDebug(lcTipTapEditor, "WebView finished loading");
    if (m_isReady && m_page && !m_stalled) {
        pushPending();
        pushMediaFiles();
    }
    if (!m_navigationComplete) {
        m_navigationComplete = true;
        emit navigationCompleteChanged();
    }
}

void TipTapCoordinator::handleMessage(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json.toUtf8(), &error);
    handleMessage(parsed.isObject() ? QVariant(parsed.object().toVariantMap()) : QVariant());
}

void TipTapCoordinator::handleMessage(const QVariant &body)
{
    // A page given up on may go on, late: nothing it says is the box's any more.
    if (m_stalled)
        return;
    const QVariantMap message = body.toMap();
    const QVariant typeValue = message.value(u"type"_s);
    if (body.typeId() != QMetaType::QVariantMap || typeValue.typeId() != QMetaType::QString) {
        qCCritical(lcTipTapEditor, "Invalid message format from editor");
        return;
    }
    const QString type = typeValue.toString();
    const QVariant payloadValue = message.value(u"payload"_s);
    const bool hasPayload = payloadValue.typeId() == QMetaType::QVariantMap;
    const QVariantMap payload = payloadValue.toMap();

    if (type == "ready"_L1) {
        qCDebug(lcTipTapEditor, "Editor ready");
        const bool wasReady = m_isReady;
        m_isReady = true;
        sendEditable(m_editable && m_contentFailure.isEmpty());
        // With the web channel, "ready" usually follows the load; the waiting document goes now.
        if (m_navigationComplete && m_hasPending)
            pushPending();
        if (m_navigationComplete)
            pushMediaFiles();
        // Told after the document was sent; keys wait until the page has taken it (isPushingContent).
        if (!wasReady)
            emit isReadyChanged();
    } else if (type == "contentChanged"_L1) {
        if (m_navigationComplete)
            readEdit();
    } else if (type == "mentionSearch"_L1) {
        const QVariant query = payload.value(u"query"_s);
        const QVariant id = payload.value(u"id"_s);
        const std::optional<qint64> question = isInteger(id) ? std::optional(id.toLongLong()) : std::nullopt;
        const quint64 generation = ++m_searchGeneration;
        if (!m_userService)
            provideMentionResults({}, question);
        else
            searchMentions(query.typeId() == QMetaType::QString ? query.toString() : QString(), question,
                           generation);
    } else if (type == "mentionSuggest"_L1) {
        if (hasPayload)
            showMentionSuggestions(payload);
    } else if (type == "mentionUpdateSelection"_L1) {
        const QVariant index = payload.value(u"selectedIndex"_s);
        if (hasPayload && isInteger(index))
            m_mentionPanel.setSelectedIndex(index.toInt());
    } else if (type == "mentionSuggestEnd"_L1) {
        m_mentionPanel.hide();
    } else if (type == "inputFence"_L1) {
        const QVariant fence = payload.value(u"fence"_s);
        if (isInteger(fence) && quint64(fence.toLongLong()) > m_fencesSeen) {
            m_fencesSeen = fence.toLongLong();
            m_pageBusy = payload.value(u"busy"_s).toBool();
            emit inputFenceSeen();
        }
    } else {
        qCCritical(lcTipTapEditor, "Unknown message type: %s", qUtf8Printable(type));
    }
}

QCoro::Task<> TipTapCoordinator::searchMentions(QString query, std::optional<qint64> question,
                                                quint64 generation)
{
    QVariantList results;
    QPointer<TipTapCoordinator> self = this;
    try {
        const QList<JiraUser> users = co_await m_userService->searchUsers(query);
        for (qsizetype i = 0; i < users.size() && i < mentionResultLimit; ++i)
            results.append(mentionResult(users.at(i)));
    } catch (const APIError &error) {
        qCCritical(lcTipTapEditor, "Mention search failed: %s", qUtf8Printable(error.userMessage()));
    } catch (const std::exception &error) {
        qCCritical(lcTipTapEditor, "Mention search failed: %s", error.what());
    }
    // The page asks again with every keystroke; only the latest question is answered.
    if (!self || generation != m_searchGeneration)
        co_return;
    provideMentionResults(results, question);
}

void TipTapCoordinator::provideMentionResults(const QVariantList &results, std::optional<qint64> question)
{
    if (!m_page)
        return;
    const QString text =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(results)).toJson(QJsonDocument::Compact));
    const QString id = question ? u", "_s + QString::number(*question) : QString();
    evaluateUnawaited(u"window.editorAPI.provideMentionResults("_s + text + id + u")"_s,
                      "Failed to push mention results: %s");
}

void TipTapCoordinator::showMentionSuggestions(const QVariantMap &payload)
{
    if (!m_page || !m_page->isInWindow())
        return;
    QList<MentionItem> items;
    const QVariant itemsValue = payload.value(u"items"_s);
    if (itemsValue.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : itemsValue.toList()) {
            const QVariantMap fields = entry.toMap();
            const bool allText = entry.typeId() == QMetaType::QVariantMap
                && std::all_of(fields.cbegin(), fields.cend(),
                               [](const QVariant &value) { return value.typeId() == QMetaType::QString; });
            if (!allText) {
                items.clear();
                break;
            }
            items.append(
                {fields.value(u"accountId"_s).toString(), fields.value(u"displayName"_s).toString()});
        }
    }
    const QVariant index = payload.value(u"selectedIndex"_s);
    const int selectedIndex = isInteger(index) ? index.toInt() : 0;
    if (items.isEmpty()) {
        m_mentionPanel.hide();
        return;
    }
    QPointF anchor;
    qreal caretHeight = 0;
    const QVariant rectValue = payload.value(u"rect"_s);
    const QVariantMap rect = rectValue.toMap();
    if (rectValue.typeId() == QMetaType::QVariantMap && std::all_of(rect.cbegin(), rect.cend(), isNumber)) {
        caretHeight = rect.contains(u"height"_s) ? rect.value(u"height"_s).toReal() : 18;
        anchor = QPointF(rect.value(u"x"_s).toReal(), rect.value(u"y"_s).toReal() + caretHeight);
    }
    m_mentionPanel.show(items, selectedIndex, anchor, caretHeight);
}

void TipTapCoordinator::commitMention(int index)
{
    m_mentionPanel.hide();
    if (!m_page)
        return;
    evaluateUnawaited(u"window.editorAPI.commitMention(%1)"_s.arg(index), "commitMention failed: %s");
}

QString TipTapCoordinator::focusAndType(HeldInput *held, bool placeCaret, int caretBlock)
{
    // A page given up on takes nothing: the keys stay held, and the box shows them.
    if (m_stalled)
        return {};
    QString script;
    if (placeCaret)
        script = caretBlock < 0 ? u"window.editorAPI.focus();"_s
                                : u"window.editorAPI.focus(%1);"_s.arg(caretBlock);
    QString spelt;
    std::vector<HeldStep> steps = held ? held->takeSteps(&spelt) : std::vector<HeldStep> {};
    // They leave these once a read of the page holds them.
    QString typing = m_typing;
    for (const HeldStep &step : steps)
        typing += step.spelt;
    setTyping(typing);
    // Keys given while others go in follow them, in the same run.
    if (m_replays > 0 && !steps.empty())
        std::move(steps.begin(), steps.end(), std::back_inserter(m_queuedSteps));
    else
        typeIntoPage(std::move(script), std::move(steps));
    return spelt;
}

QVariant TipTapCoordinator::withTypedKeys(const QString &held)
{
    const QString typed = m_typing + held;
    setTyping({});
    ++m_typingTaken;
    if (typed.isEmpty())
        return {};
    return ownerForm(typedAtEnd(m_document, typed));
}

QVariant TipTapCoordinator::typedDocument(const QVariant &document, const QString &typed) const
{
    return ownerForm(typedAtEnd(ADFRendering::read(document).document, typed));
}

int TipTapCoordinator::sendBound() const
{
    return int(inputSettleBound.count());
}

void TipTapCoordinator::keepUnsent()
{
    qCWarning(lcTipTapEditor, "The editor page did not answer a send: nothing was sent");
    giveUpPage();
    // Also when the owner has just taken what was kept, which clears an earlier notice.
    showStallNotice();
}

void TipTapCoordinator::pageEnded()
{
    qCWarning(lcTipTapEditor, "The editor page's renderer ended: what it took is kept");
    m_pageEnded = true;
    giveUpPage();
}

void TipTapCoordinator::letGo()
{
    for (const std::function<void()> &atBound : std::exchange(m_readBounds, {}))
        atBound();
}

void TipTapCoordinator::giveUpPage()
{
    if (m_stalled)
        return;
    m_stalled = true;
    if (m_page)
        m_page->end();
    // Nothing more goes to it: keys stay in the view, and a send sends what the box shows.
    m_queuedSteps.clear();
    if (std::exchange(m_isReady, false))
        emit isReadyChanged();
    // What it was given or seen to take and never told is the box's, at the end of the text:
    // a last read under way takes it, and the notice comes once the box shows it; else the
    // owner's document does, now.
    const QString typing = m_typing;
    setTyping({});
    m_untaken += typing + tellAllTyped();
    if (m_lastEditReads == 0) {
        if (!m_untaken.isEmpty())
            keepAtEnd(std::exchange(m_untaken, QString()));
        showStallNotice();
    }
    emit stalledChanged();
}

QString TipTapCoordinator::tellAllTyped()
{
    QString untold;
    for (const Untold &typed : std::as_const(m_untold))
        untold += typed.spelt;
    tellTyped(m_typedIntoPage);
    return untold;
}

void TipTapCoordinator::keepAtEnd(const QString &typed)
{
    m_document = typedAtEnd(m_document, typed);
    ++m_ownerDocuments;
    m_shownUnknown = true;
    emit documentChanged();
    emit documentWritten();
    emit contentEdited();
}

void TipTapCoordinator::showStallNotice()
{
    m_inputNotice = m_pageEnded
        ? tr("The editor stopped working. What you typed is kept here: check it and send it again.")
        : tr("The editor did not take what you typed in time, so it was added at the end of the text. "
             "Check it before you send it.");
    emit inputNoticeChanged();
}

bool TipTapCoordinator::readLastEdit(const QVariant &tag, bool send, int sendBoundLeft)
{
    // A page still being given the owner's document holds none of the user's text.
    if (!m_page || !m_isReady || !m_navigationComplete || m_pushesUnderWay > 0 || !m_contentFailure.isEmpty())
        return false;
    // A send under way reads the page already, and tells what it read or kept: nothing that the
    // page did not make goes as a last edit meanwhile.
    if (!send && m_sendReads > 0)
        return false;
    if (send)
        ++m_sendReads;
    if (++m_lastEditReads == 1)
        emit readingLastEditChanged();
    // The page may show keys no read has brought back: a document the owner gives it next goes
    // to it, also one equal to what it was last known to show, and what other reads find is not
    // the owner's until then.
    m_shownUnknown = true;
    ++m_ownerDocuments;
    // This read takes everything typed so far to the owner; should the page not answer, what
    // was seen typed into it is kept as the held keys are.
    const std::chrono::milliseconds bound = sendBoundLeft < 0
        ? inputSettleBound
        : std::min(inputSettleBound, std::chrono::milliseconds(sendBoundLeft));
    const KeysAwaited awaited = keysAwaited();
    readLastEditFor(tag, tellAllTyped(), awaited, send, bound);
    return true;
}

TipTapCoordinator::KeysAwaited TipTapCoordinator::keysAwaited() const
{
    const bool committedText = std::any_of(m_untold.cbegin(), m_untold.cend(), [](const Untold &typed) {
        return typed.key == 0 && HeldInput::spellsText(typed.spelt);
    });
    return {m_page ? m_page->keysGiven() : 0, committedText};
}

QCoro::Task<> TipTapCoordinator::readLastEditFor(QVariant tag, QString untold, KeysAwaited awaited, bool send,
                                                 std::chrono::milliseconds bound)
{
    QPointer<TipTapCoordinator> self = this;
    const std::optional<ADFDocument> owners = m_document;
    const quint64 readNumber = ++m_lastEditReadsStarted;
    // Told once: by the read, or by the bound if the page does not answer.
    auto told = std::make_shared<bool>(false);
    // The last read to be told gives the page the owner's document, when it waited. What the
    // page did not make is no send's: the user is shown it first.
    const auto tell = [self, tag, told, send, readNumber](const QVariant &document, bool made) {
        if (!self || std::exchange(*told, true))
            return;
        self->m_readBounds.remove(readNumber);
        if (send)
            --self->m_sendReads;
        if (made || !send) {
            emit self->lastEditRead(tag, document);
        } else {
            emit self->sendKeptUnsent(tag, document);
            if (self)
                self->keepUnsent();
        }
        if (!self || --self->m_lastEditReads > 0)
            return;
        // What a page given up on was given and nobody took is the owner's, and the user is told.
        if (self->m_stalled) {
            if (!self->m_untaken.isEmpty())
                self->keepAtEnd(std::exchange(self->m_untaken, QString()));
            self->showStallNotice();
        }
        // Under way before the page counts as usable again: keys held meanwhile go after it.
        if (self->m_replays == 0 && std::exchange(self->m_pushWaitsForKeys, false))
            self->setADFContent(self->m_document);
        if (self)
            emit self->readingLastEditChanged();
    };
    // What the page did not make: what was seen typed into it, then what it was given and did
    // not take once it was given up on, at the end of what the owner had. A send gives the page
    // up first: nothing of it is taken after.
    const auto unmade = [self, owners, untold, send]() -> QVariant {
        if (self && send)
            self->giveUpPage();
        const QString left = untold + (self ? std::exchange(self->m_untaken, QString()) : QString());
        return !self || left.isEmpty() ? QVariant() : self->ownerForm(typedAtEnd(owners, left));
    };
    m_readBounds.insert(readNumber, [tell, unmade] { tell(unmade(), false); });
    const auto boundPassed = [self, readNumber] {
        if (const std::function<void()> atBound = self ? self->m_readBounds.take(readNumber) : nullptr)
            atBound();
    };
    // A send is told within the bound of a page that stalls, counted from the send: keys still
    // going into the page count in it, and so does the wait for a page that was not ready.
    if (send)
        QTimer::singleShot(bound, this, boundPassed);
    // Keys still being given to the page go in first: the page then holds them all. A page that
    // stops taking them is given up on, and what it did not take is this read's.
    while (self && !*told && m_replays > 0 && !m_stalled)
        co_await wakeOn(this, &TipTapCoordinator::replayingChanged, keysWait);
    if (!self || *told)
        co_return;
    if (m_stalled) {
        const QVariant kept = unmade();
        // Told from the event loop, as every read is: the reader has asked by the time it hears.
        QTimer::singleShot(0, this, [tell, kept] { tell(kept, false); });
        co_return;
    }
    if (!send)
        QTimer::singleShot(lastEditBound, this, boundPassed);
    const quint64 pushes = m_pushesStarted;
    const auto text = [](const std::optional<ADFDocument> &document) {
        return document ? document->plainText() : QString();
    };
    // Keys typed into the page reach it on a way of their own, behind the keys before them, and a
    // busy page may answer the read first: while its count says it has not had them all, it is
    // asked again, until the bound. A key that changes nothing (a caret key) is in once counted.
    const auto keysOnTheirWay = [&awaited, &owners, &text](const PageRead &read) {
        return read.keys.value_or(0) < awaited.keys
            || (awaited.committedText && text(read.document) == text(owners));
    };
    PageRead read;
    for (bool first = true; first || (read.answered && keysOnTheirWay(read)); first = false) {
        if (!first) {
            QTimer wait;
            wait.setSingleShot(true);
            wait.start(keysWait);
            co_await wait;
        }
        if (!self || *told)
            co_return;
        read = {};
        try {
            read = co_await readPage();
        } catch (const std::exception &error) {
            qCCritical(lcTipTapEditor, "Failed to get ADF content: %s", error.what());
        }
        if (!self || !read.answered)
            break;
    }
    if (!self || *told)
        co_return;
    if (!read.answered) {
        tell(unmade(), false);
        co_return;
    }
    setTyping({});
    // Nothing was sent to the page since: it shows what was read.
    const bool shown = pushes == m_pushesStarted;
    if (shown) {
        m_currentContent = read.document;
        m_shownUnknown = false;
    }
    if (!shown || m_document != read.document)
        m_pushWaitsForKeys = true;
    tell(read.document != owners ? ownerForm(read.document) : QVariant(), true);
}

QCoro::Task<> TipTapCoordinator::typeIntoPage(QString script, std::vector<HeldStep> steps)
{
    QPointer<TipTapCoordinator> self = this;
    const quint64 ownerDocuments = m_ownerDocuments;
    // Keys given meanwhile follow the caret's placement too.
    if (m_replays++ == 0)
        emit replayingChanged();
    QElapsedTimer giving;
    giving.start();
    qsizetype given = 0;
    bool taken = true;
    try {
        // Undo groups the keys as the user typed them, however long the page takes them.
        if (m_page)
            co_await runInPage(u"window.editorAPI.takingHeldKeys(true);"_s + script,
                               "Failed to type into the editor: %s");
        // Each batch is the owner's once the page has it; keys given meanwhile are the next.
        for (;;) {
            if (!self || !taken)
                break;
            if (steps.empty())
                steps = std::exchange(m_queuedSteps, {});
            if (steps.empty())
                break;
            qsizetype spelt = 0;
            for (const HeldStep &step : steps)
                spelt += step.spelt.size();
            given += qsizetype(steps.size());
            std::vector<HeldStep> batch = std::exchange(steps, {});
            taken = co_await giveSteps(std::move(batch));
            if (self && taken && m_lastEditReads == 0)
                co_await settleTyping(ownerDocuments, spelt);
        }
    } catch (const std::exception &error) {
        qCCritical(lcTipTapEditor, "Failed to type into the editor: %s", error.what());
        taken = false;
    }
    if (!self)
        co_return;
    if (m_page && !m_stalled)
        evaluateUnawaited(u"window.editorAPI.takingHeldKeys(false)"_s, "Failed to type into the editor: %s");
    if (!taken && m_page && !m_stalled)
        keepUntakenKeys();
    if (given > 0)
        qCDebug(lcTipTapEditor, "Gave %lld held keys to the editor page in %lld ms", qlonglong(given),
                qlonglong(giving.elapsed()));
    if (--m_replays == 0) {
        emit replayingChanged();
        // A reader takes the page's text, or what it did not take, then gives it the owner's
        // document. Without one, the owner keeps what it did not take.
        if (m_lastEditReads == 0) {
            if (!m_untaken.isEmpty()) {
                keepAtEnd(std::exchange(m_untaken, QString()));
                m_pushWaitsForKeys = true;
            }
            if (std::exchange(m_pushWaitsForKeys, false))
                setADFContent(m_document);
        }
    }
    emit typedIntoPage();
}

QCoro::Task<bool> TipTapCoordinator::giveSteps(std::vector<HeldStep> steps)
{
    QPointer<TipTapCoordinator> self = this;
    // Text goes in as text, a run at a time; other keys as keys, as fast as the page takes them.
    // The page is checked on after a run of keys, before a script (which may overtake keys on
    // their way), and after a key whose effect the next one needs.
    bool checked = true;
    std::size_t run = 0;
    for (std::size_t at = 0; at < steps.size();) {
        if (!self || !m_page || m_stalled)
            co_return false;
        const HeldStep &step = steps.at(at);
        const bool pausedBefore = at > 0 && step.pause >= undoStepPause;
        QString text = typedText(step);
        if ((pausedBefore || !step.event || !text.isEmpty()) && !checked) {
            if (!(co_await settleInput()) || !self)
                co_return false;
            checked = true;
            run = 0;
        }
        // The user paused here: undo stops here, as it would have in the page.
        if (pausedBefore
            && !(co_await runInPage(u"window.editorAPI.endUndoStep()"_s, "Failed to end the undo step: %s")))
            co_return false;
        if (!text.isEmpty()) {
            // Up to the next key that is more than text, or the next pause.
            for (++at; at < steps.size() && steps.at(at).pause < undoStepPause; ++at) {
                const QString next = typedText(steps.at(at));
                if (next.isEmpty())
                    break;
                text += next;
            }
            if (!(co_await runInPage(u"window.editorAPI.typeText("_s + javaScriptString(text) + u")"_s,
                                     "Failed to type into the editor: %s")))
                co_return false;
            continue;
        }
        if (step.event) {
            if (!m_page->sendInput(*step.event))
                co_return false;
            checked = false;
            ++run;
        } else if (!(co_await runInPage(u"window.editorAPI.paste("_s + javaScriptString(step.pasted) + u")"_s,
                                        "Failed to paste into the editor: %s"))) {
            co_return false;
        }
        const auto *key = step.event && step.event->type() == QEvent::KeyPress
            ? static_cast<const QKeyEvent *>(step.event.get())
            : nullptr;
        ++at;
        if (!checked && ((key && waitsForThePage(key->key())) || run >= keysPerRun || at == steps.size())) {
            if (!(co_await settleInput()) || !self)
                co_return false;
            checked = true;
            run = 0;
        }
    }
    co_return !self.isNull() && m_page && !m_stalled;
}

QCoro::Task<bool> TipTapCoordinator::runInPage(QString script, const char *failureMessage)
{
    if (m_stalled)
        co_return false;
    QPointer<TipTapCoordinator> self = this;
    const EditorPage::Result result = co_await m_page->evaluate(std::move(script));
    if (!self || !m_page || m_stalled)
        co_return false;
    if (!result.ok)
        qCCritical(lcTipTapEditor, failureMessage, qUtf8Printable(result.error));
    co_return true;
}

QCoro::Task<> TipTapCoordinator::settleTyping(quint64 ownerDocuments, qsizetype given)
{
    QPointer<TipTapCoordinator> self = this;
    const quint64 typingTaken = m_typingTaken;
    // The owner replaced the text: the page gets that once the keys are in, and they go with
    // what it replaced, as in a ready page.
    if (ownerDocuments != m_ownerDocuments) {
        setTyping(m_typing.mid(given));
        co_return;
    }
    const PageRead read = co_await readPage();
    if (!self || !read.answered || !read.document || typingTaken != m_typingTaken
        || ownerDocuments != m_ownerDocuments || !m_contentFailure.isEmpty())
        co_return;
    setTyping(m_typing.mid(given));
    if (read.document != m_document) {
        writePageDocument(*read.document);
        emit contentEdited();
    } else {
        m_currentContent = read.document;
    }
}

void TipTapCoordinator::keepUntakenKeys()
{
    qCWarning(lcTipTapEditor,
              "The editor page did not take the keys given to it: they go to the end of the text");
    // All given since the page was last read: those it took as well, which it may never show.
    giveUpPage();
}

QCoro::Task<bool> TipTapCoordinator::settleInput()
{
    QPointer<TipTapCoordinator> self = this;
    QDeadlineTimer bound(inputSettleBound);
    for (;;) {
        // The page's view hands it inputs in order: once it sees this mark, it has taken those
        // before.
        const quint64 fence = ++m_fencesSent;
        const QKeyEvent mark(QEvent::KeyPress, inputFenceKey, Qt::NoModifier);
        if (!m_page || !m_page->sendInput(mark))
            co_return false;
        while (self && !m_stalled && m_fencesSeen < fence && !bound.hasExpired())
            co_await wakeOn(this, &TipTapCoordinator::inputFenceSeen, inputFenceWait);
        if (!self || m_stalled)
            co_return false;
        // A page that does not answer takes no more; the next mark counts from what it answers.
        if (m_fencesSeen < fence) {
            qCWarning(lcTipTapEditor, "The editor page did not take the keys given to it in time");
            m_fencesSent = m_fencesSeen;
            co_return false;
        }
        // One that waits on and on for its answer is given the next input all the same.
        if (!m_pageBusy || bound.hasExpired())
            co_return true;
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(inputFenceWait);
        co_await wait;
        if (!self)
            co_return false;
    }
}

void TipTapCoordinator::evaluateUnawaited(QString script, const char *failureMessage)
{
    // Nothing waits for these; a failure is only logged.
    [](QPointer<EditorPage> page, QString script, const char *failureMessage) -> QCoro::Task<> {
        try {
            const EditorPage::Result result = co_await page->evaluate(script);
            if (!result.ok)
                qCCritical(lcTipTapEditor, failureMessage, qUtf8Printable(result.error));
        } catch (const std::exception &error) {
            qCCritical(lcTipTapEditor, failureMessage, error.what());
        }
    }(m_page, std::move(script), failureMessage);
}

} // namespace quillmere
