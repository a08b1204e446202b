#pragma once

#include <QDate>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// The board's small formatting rules, offered to the views.
class BoardFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The day the due-date colours compare with; today unless a test sets it.
    Q_PROPERTY(QDate today READ today WRITE setToday NOTIFY todayChanged)

public:
    explicit BoardFormat(QObject *parent = nullptr);

    QDate today() const;
    void setToday(const QDate &today);

    Q_INVOKABLE QString epicColorName(const QString &colorKey) const;
    Q_INVOKABLE QString dueDateText(const QString &dueDate) const;
    // "red" for overdue, "orange" for today, "secondary" otherwise.
    Q_INVOKABLE QString dueDateColorName(const QString &dueDate) const;
    Q_INVOKABLE QVariantMap issueTypeSymbol(const QString &typeName) const;
    Q_INVOKABLE QVariantMap prioritySymbol(const QString &priorityName) const;
    Q_INVOKABLE QString boardTypeSymbol(const QString &boardType) const;
    Q_INVOKABLE QString avatarAddress(const QVariantMap &avatarUrls) const;
    Q_INVOKABLE QString avatarInitial(const QString &displayName) const;
    // Every name from the service a view shows goes through here (see ShownName.h).
    Q_INVOKABLE QString shownName(const QString &name) const;
    // A file's size as every view shows it; "Unknown size" when there is none.
    Q_INVOKABLE QString fileSizeText(const QVariant &bytes) const;
    // "over", "under" or "within"; a negative limit stands for no limit.
    Q_INVOKABLE QString limitState(int count, int minLimit, int maxLimit) const;
    Q_INVOKABLE QString browseLink(const QString &siteUrl, const QString &issueKey) const;
    Q_INVOKABLE void copyText(const QString &text) const;

    Q_INVOKABLE double detailPanelWidth(double columnWidth, double storedWidth) const;
    Q_INVOKABLE double detailPanelRangeLower(double columnWidth) const;
    Q_INVOKABLE double detailPanelRangeUpper(double columnWidth) const;
    Q_INVOKABLE double draggedPanelWidth(double startWidth, double translation, double columnWidth) const;

signals:
    void todayChanged();

private:
    QDate m_today;
};

} // namespace quillmere
