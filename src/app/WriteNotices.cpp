#include "WriteNotices.h"

#include <QQmlEngine>

namespace quillmere {

void WriteNotices::tellIssue(const QString &title, const QString &message, const QString &issueKey)
{
    append({title, message, issueKey, nullptr});
}

void WriteNotices::tellForm(const QString &title, const QString &message, QObject *form)
{
    keep(form);
    append({title, message, QString(), form});
}

void WriteNotices::keep(QObject *form)
{
    form->setParent(this);
}

void WriteNotices::append(const Notice &notice)
{
    m_notices.append(notice);
    // A notice told while none was shows at once; later ones wait their turn.
    if (m_notices.size() == 1)
        emit shownChanged();
}

QObject *WriteNotices::takeForm()
{
    if (m_notices.isEmpty())
        return nullptr;
    QObject *form = m_notices.takeFirst().form;
    if (form) {
        form->setParent(nullptr);
        // Handed to QML with no owner, it would be the garbage collector's otherwise.
        QQmlEngine::setObjectOwnership(form, QQmlEngine::CppOwnership);
    }
    emit shownChanged();
    return form;
}

void WriteNotices::dismiss()
{
    if (m_notices.isEmpty())
        return;
    if (QObject *form = m_notices.takeFirst().form)
        form->deleteLater();
    emit shownChanged();
}

void WriteNotices::clear()
{
    const bool shown = hasNotice();
    m_notices.clear();
    const QObjectList forms = children();
    qDeleteAll(forms);
    if (shown)
        emit shownChanged();
}

} // namespace quillmere
