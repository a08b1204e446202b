#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// Writes found not made after the user turned away from where they made them: a create whose
// sheet was closed, a comment or a file for an issue the detail panel does not show. The main
// window tells them one at a time, oldest first, each with the way back to where it was made:
// the issue to open, or the create form, kept with what was typed.
class WriteNotices : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application state")

    // The notice told now; texts are empty while there is none.
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY shownChanged)
    Q_PROPERTY(QString message READ message NOTIFY shownChanged)
    // The issue to open; empty when the way back is a create form.
    Q_PROPERTY(QString issueKey READ issueKey NOTIFY shownChanged)
    Q_PROPERTY(bool hasForm READ hasForm NOTIFY shownChanged)

public:
    using QObject::QObject;

    // A write to the issue was not made.
    void tellIssue(const QString &title, const QString &message, const QString &issueKey);
    // A create was not made: its form, kept here, waits until the notice is answered.
    void tellForm(const QString &title, const QString &message, QObject *form);
    // Holds a create form whose sheet closed before Jira's answer to its create was known, until
    // it tells a notice or goes.
    void keep(QObject *form);

    // The notice told now goes, and its form is handed over with no owner: the sheet that shows
    // it takes it. Null when the notice has none.
    Q_INVOKABLE QObject *takeForm();
    // The notice told now goes, with the form it kept.
    Q_INVOKABLE void dismiss();
    // The session ended: its notices go untold, with every form kept.
    void clear();

    bool hasNotice() const { return !m_notices.isEmpty(); }
    QString title() const { return hasNotice() ? m_notices.first().title : QString(); }
    QString message() const { return hasNotice() ? m_notices.first().message : QString(); }
    QString issueKey() const { return hasNotice() ? m_notices.first().issueKey : QString(); }
    bool hasForm() const { return hasNotice() && m_notices.first().form; }

signals:
    void shownChanged();

private:
    struct Notice
    {
        QString title;
        QString message;
        QString issueKey;
        QPointer<QObject> form;
    };

    void append(const Notice &notice);

    QList<Notice> m_notices;
};

} // namespace quillmere
