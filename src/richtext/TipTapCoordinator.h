#pragma once

#include "ADFDocument.h"
#include "EditorBridge.h"
#include "EditorPage.h"
#include "HeldInput.h"
#include "MentionSuggestionViewModel.h"
#include "UserService.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace quillmere {

// Connects one editor page to the application: tracks whether the page is ready and loaded,
// keeps the document that waits for it, pushes documents in and reads them back, answers the
// page's messages (content changes, @mention search and suggestions) and keeps the
// owner's document (`document`, the editor view's adfContent) in step with the page.
class TipTapCoordinator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmere::EditorPage *page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(
        quillmere::UserService *userService READ userService WRITE setUserService NOTIFY userServiceChanged)
    Q_PROPERTY(QObject *bridge READ bridge CONSTANT)
    Q_PROPERTY(quillmere::MentionSuggestionViewModel *mentionPanel READ mentionPanel CONSTANT)
    // The owner's document, or null: ADF JSON, or the document itself as a SharedADFDocument.
    // Set by the owner; written back after edits in the form the owner last gave it.
    Q_PROPERTY(QVariant document READ documentJson WRITE setDocumentJson NOTIFY documentChanged)
    // Sent to the page when it reports ready.
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable NOTIFY editableChanged)
    // The attachments by media id (ADFMediaContext.attachmentsByMediaId): the page names
    // the files of its media blocks after them.
    Q_PROPERTY(QVariantMap mediaFiles READ mediaFiles WRITE setMediaFiles NOTIFY mediaFilesChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY isReadyChanged)
    Q_PROPERTY(bool navigationComplete READ navigationComplete NOTIFY navigationCompleteChanged)
    // A document sent to the page has not been taken yet: keys given to the page now could land
    // before it and be replaced by it.
    Q_PROPERTY(bool isPushingContent READ isPushingContent NOTIFY pushingContentChanged)
    // Why the page could not take the owner's document; empty while it holds it. Meanwhile the
    // page is read-only and what it reports is not the owner's: nothing of it is written back.
    Q_PROPERTY(QString contentFailure READ contentFailure NOTIFY contentFailureChanged)
    // A readLastEdit() is under way: the page must stay until it is done.
    Q_PROPERTY(bool isReadingLastEdit READ isReadingLastEdit NOTIFY readingLastEditChanged)
    // Text the user typed into the page, or that was given to it, that no read of it has brought
    // back yet holds more than blanks: the owner's document does not show it yet, and a read will.
    Q_PROPERTY(bool holdsUntoldText READ holdsUntoldText NOTIFY untoldTextChanged)
    // What the user must know of the keys given to the page: it stalled, and what it had not
    // taken went to the end of the text instead. Empty otherwise.
    Q_PROPERTY(QString inputNotice READ inputNotice NOTIFY inputNoticeChanged)
    // The page was given up on: it did not answer a send's read or take the keys given to it in
    // time, never became ready for a send, or its renderer ended. It is ended for good: nothing
    // it says or answers later is taken, and it is given nothing more. The owner's document, with
    // what was kept of the keys, is what the user is shown and what a send sends.
    Q_PROPERTY(bool isStalled READ isStalled NOTIFY stalledChanged)
    // How long a send waits for the page, from the press, before the page counts as gone, in ms:
    // for a page not ready yet, the keys going into it and the read of what it made of them.
    Q_PROPERTY(int sendBound READ sendBound CONSTANT)

public:
    explicit TipTapCoordinator(QObject *parent = nullptr);

    EditorPage *page() const { return m_page; }
    void setPage(EditorPage *page);
    UserService *userService() const { return m_userService; }
    void setUserService(UserService *userService);
    EditorBridge *bridge() { return &m_bridge; }
    MentionSuggestionViewModel *mentionPanel() { return &m_mentionPanel; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    QVariantMap mediaFiles() const { return m_mediaFiles; }
    void setMediaFiles(const QVariantMap &files);
    bool isReady() const { return m_isReady; }
    bool navigationComplete() const { return m_navigationComplete; }
    bool isPushingContent() const { return m_pushesUnderWay > 0; }
    QString contentFailure() const { return m_contentFailure; }
    bool isReadingLastEdit() const { return m_lastEditReads > 0; }
    bool holdsUntoldText() const;
    QString inputNotice() const { return m_inputNotice; }
    bool isStalled() const { return m_stalled; }
    int sendBound() const;
    // The page is gone for a send: it is given up on, what the owner's document holds now is
    // shown with the notice, and nothing goes until the user sends again.
    Q_INVOKABLE void keepUnsent();
    // The page's renderer ended: the page is given up on, and the user is told it stopped.
    Q_INVOKABLE void pageEnded();
    // The owner lets the editor go: every last read under way is told now, as at its bound.
    Q_INVOKABLE void letGo();

    const std::optional<ADFDocument> &document() const { return m_document; }
    QVariant documentJson() const;
    void setDocumentJson(const QVariant &json);
    // The owner's document changed: waits for the page, or is sent to it.
    void setDocument(const std::optional<ADFDocument> &document);

    const std::optional<ADFDocument> &currentContent() const { return m_currentContent; }
    const std::optional<ADFDocument> &pendingContent() const { return m_pendingContent; }

    // The page's document; none when there is no page, the page has none or the read failed.
    QCoro::Task<std::optional<ADFDocument>> getADFContent();
    // As getADFContent(), and whether the page answered at all.
    struct PageRead
    {
        bool answered = false;
        std::optional<ADFDocument> document;
        // How many keys the page had been given when it answered, as it counts them.
        std::optional<quint64> keys;
    };
    QCoro::Task<PageRead> readPage();
    // Shows a document in the page, or keeps it until the page is ready.
    QCoro::Task<> setADFContent(std::optional<ADFDocument> document);
    QCoro::Task<> sendEditable(bool editable);
    // Sends a document to the page; it counts as shown once the page took it.
    QCoro::Task<> pushContent(std::optional<ADFDocument> document);

    // One message of the page, as its JSON text.
    Q_INVOKABLE void handleMessage(const QString &json);
    void handleMessage(const QVariant &body);
    // The page's main load ended.
    Q_INVOKABLE void navigationFinished(bool succeeded, const QString &error = {});
    // A row of the suggestion panel was chosen.
    Q_INVOKABLE void commitMention(int index);
    // Gives the page's editor the focus, with the caret placed when `placeCaret`: at the end of
    // the document's top-level block `caretBlock`, or of the document when it is negative. Then
    // gives the page what `held` holds, in order, as the keyboard would have, at the page's own
    // pace: a key whose effect the next one needs (Enter or Tab for an @mention's people, a caret
    // key for where the caret went) is answered before the next goes, and where the user paused,
    // undo stops. Until the page has taken them all it alone owns the text: a document the owner
    // sets meanwhile waits, and readLastEdit() reads the page once they are in. Tells
    // typedIntoPage when the page is done, or could not take them; returns what was given, as
    // HeldInput spells it.
    Q_INVOKABLE QString focusAndType(quillmere::HeldInput *held, bool placeCaret = true, int caretBlock = -1);
    // The owner's document with the keys it does not hold yet typed at its end: those given to
    // focusAndType() whose typing has not come back from the page, then `held` (as HeldInput
    // spells them). For an owner that keeps them without the page: the page is gone or not ready.
    // In the form the owner gave its document; undefined when there are none. The page's answer
    // for the keys on their way is let go: once the owner takes this document, the page is given
    // it.
    Q_INVOKABLE QVariant withTypedKeys(const QString &held);
    // What the keys `typed` (as HeldInput spells them) make at the end of `document` (as the
    // owner gives its document, or null for an empty text), in the owner's form; null when nothing.
    Q_INVOKABLE QVariant typedDocument(const QVariant &document, const QString &typed) const;
    // Reads the page once more before the owner lets it go or gives it another document: keys
    // the page took may not be told yet, or their read may still be on its way, and a read the
    // owner has moved on from is dropped. Tells lastEditRead with `tag` and the page's document in
    // the owner's form, undefined when it holds nothing the owner's document did not; within
    // lastEditBound at the latest, then with what was seen typed into the page at the end of the
    // owner's document. The page is then given the owner's document again, when that
    // is another by now. Keys still going into the page go in first; the bound counts from
    // then. A read that fails tells what was seen typed too. False, and nothing told, when the
    // page takes no edits or is still being given the owner's document: the owner's document
    // holds all there is.
    // For a `send`, nothing that the page did not make is told: the read waits for the page as
    // long as it answers, and a page that stalls or fails tells sendKeptUnsent instead, with what
    // was kept, which the user is shown (keepUnsent()), within `sendBoundLeft` ms (the send's
    // bound when negative): what is left of the send's bound, counted from its press. While a
    // send's read is under way, no other read is made: that one tells.
    Q_INVOKABLE bool readLastEdit(const QVariant &tag, bool send = false, int sendBoundLeft = -1);

    // Answers the page's search with that id; one without an id is answered as it was asked.
    void provideMentionResults(const QVariantList &results, std::optional<qint64> question = std::nullopt);
    void showMentionSuggestions(const QVariantMap &payload);

signals:
    void pageChanged();
    void userServiceChanged();
    void documentChanged();
    void editableChanged();
    void mediaFilesChanged();
    void isReadyChanged();
    void navigationCompleteChanged();
    void pushingContentChanged();
    void contentFailureChanged();
    void readingLastEditChanged();
    void untoldTextChanged();
    void inputNoticeChanged();
    void lastEditRead(const QVariant &tag, const QVariant &document);
    // The page could not be read for the send of `tag`: the owner keeps `document` (undefined when
    // its own holds it all) and sends nothing.
    void sendKeptUnsent(const QVariant &tag, const QVariant &document);
    void stalledChanged();
    // `document` now holds what the page read back.
    void documentWritten();
    // The page reported an edit, and `document` holds it.
    void contentEdited();
    // A focusAndType() call is done with.
    void typedIntoPage();
    // The page saw the mark sent after the inputs given to it.
    void inputFenceSeen();
    // Held keys began or ended going into the page.
    void replayingChanged();

private:
    QCoro::Task<> pushPending();
    QCoro::Task<> readEdit();
    QCoro::Task<> searchMentions(QString query, std::optional<qint64> question, quint64 generation);
    QCoro::Task<> typeIntoPage(QString script, std::vector<HeldStep> steps);
    // Gives the page these keys, pastes and undo steps in order; false when it did not take them.
    QCoro::Task<bool> giveSteps(std::vector<HeldStep> steps);
    // Runs a script among the inputs given to the page, logging a failure; false when the page
    // or this went meanwhile.
    QCoro::Task<bool> runInPage(QString script, const char *failureMessage);
    // The page read once the keys given to it (`given` characters of m_typing) are in: the owner
    // takes it, unless the owner set another document meanwhile, which the page is given after.
    QCoro::Task<> settleTyping(quint64 ownerDocuments, qsizetype given);
    // The page did not take the keys given to it: it is given up on, and they go to the end of
    // the text instead.
    void keepUntakenKeys();
    // Tells the user that what the page did not take went to the end of the text, or, once the
    // page ended, that the editor stopped and what was typed is kept in the box.
    void showStallNotice();
    // Ends the page for this editor: what it was given or seen to take and has not told goes to
    // a last read under way, else to the end of the owner's document, and the user is told.
    void giveUpPage();
    // Everything typed into the page so far counts as told: what it was seen to take and has
    // not told yet comes back.
    QString tellAllTyped();
    // `typed` goes at the end of the owner's document, which the owner is told.
    void keepAtEnd(const QString &typed);
    // Waits until the page has taken every input given to it, and is not waiting for an answer
    // they asked for; within a bound. False when the page did not take them.
    QCoro::Task<bool> settleInput();
    // What a last read waits to find in the page's answer: the keys given to the page so far, by
    // the page's own count, and whether an input method committed text into it, which the page
    // does not count: that shows only as a change of its text.
    struct KeysAwaited
    {
        quint64 keys = 0;
        bool committedText = false;
    };
    KeysAwaited keysAwaited() const;
    QCoro::Task<> readLastEditFor(QVariant tag, QString untold, KeysAwaited awaited, bool send,
                                  std::chrono::milliseconds bound);
    void evaluateUnawaited(QString script, const char *failureMessage);
    void pushMediaFiles();
    // Records whether the page took the owner's document; a page that did not takes no edits.
    void setContentFailure(const QString &failure);
    // Whether the read of that number is newer than every read taken so far; it is taken if so.
    // Reads take turns of the event loop, and one whose decoding ended at once goes on before an
    // earlier one.
    bool takeRead(quint64 readNumber);
    // Takes a document read from the page as shown, and writes it to the owner's when it differs.
    void adoptPageDocument(const ADFDocument &document);
    // Writes a document read from the page, known to differ, to the owner's.
    void writePageDocument(const ADFDocument &document);
    // The owner's document in the form the owner gave it.
    QVariant ownerForm(const std::optional<ADFDocument> &document) const;
    void noteTyped(const QString &spelt, quint64 key);
    void setTyping(const QString &typing);
    // What was typed into the page up to the typing numbered `typed` is in what it answers now,
    // or is the owner's to keep; the keys among it up to the one numbered `keysTaken`, when
    // the page told how many it had taken.
    void tellTyped(quint64 typed, std::optional<quint64> keysTaken = std::nullopt);

    QPointer<EditorPage> m_page;
    QPointer<UserService> m_userService;
    EditorBridge m_bridge;
    MentionSuggestionViewModel m_mentionPanel;
    bool m_editable = true;
    QVariantMap m_mediaFiles;
    bool m_isReady = false;
    bool m_navigationComplete = false;
    std::optional<ADFDocument> m_document;
    bool m_ownerSharesDocuments = false;
    std::optional<ADFDocument> m_pendingContent;
    bool m_hasPending = false;
    std::optional<ADFDocument> m_currentContent;
    QString m_contentFailure;
    // Documents sent to the page that it has not taken yet.
    int m_pushesUnderWay = 0;
    quint64 m_pushesStarted = 0;
    quint64 m_searchGeneration = 0;
    // Documents the owner set: a read of the page that began before the last one is not the
    // owner's any more.
    quint64 m_ownerDocuments = 0;
    // Keys given to the page whose typing it has not answered yet, and how often they were
    // taken into the owner's document before it did.
    QString m_typing;
    quint64 m_typingTaken = 0;
    quint64 m_readsStarted = 0;
    quint64 m_newestReadTaken = 0;
    int m_lastEditReads = 0;
    // What the page shows is not known since readLastEdit(), until a read or a push tells.
    bool m_shownUnknown = false;
    // Keys typed into the page that no read has brought back, spelt as HeldInput spells them:
    // numbered as typed, and a key as the page counts the keys given to it (0 for an input
    // method's commit, which the page does not count).
    struct Untold
    {
        quint64 typed = 0;
        quint64 key = 0;
        QString spelt;
    };
    QList<Untold> m_untold;
    quint64 m_typedIntoPage = 0;
    // Marks sent after inputs given to the page, and the last one it saw.
    quint64 m_fencesSent = 0;
    quint64 m_fencesSeen = 0;
    // When it saw it, the page was waiting for an answer those inputs asked for.
    bool m_pageBusy = false;
    // focusAndType() calls giving held keys to the page.
    int m_replays = 0;
    // Keys given while others went into the page, which follow them.
    std::vector<HeldStep> m_queuedSteps;
    // The owner set a document while keys went into the page: it goes once they are in.
    bool m_pushWaitsForKeys = false;
    // Keys given to the page, or seen typed into it, that it had not told when it was given up
    // on, for a last read under way or the owner to keep.
    QString m_untaken;
    QString m_inputNotice;
    bool m_stalled = false;
    // The page was given up on as its renderer ended, which the notice says.
    bool m_pageEnded = false;
    // What each last read under way tells should its bound pass now, by its number.
    QHash<quint64, std::function<void()>> m_readBounds;
    quint64 m_lastEditReadsStarted = 0;
    // Last reads under way for a send.
    int m_sendReads = 0;
};

} // namespace quillmere
