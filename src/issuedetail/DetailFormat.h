#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// The detail panel's formatting rules, offered to its views.
class DetailFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit DetailFormat(QObject *parent = nullptr);

    Q_INVOKABLE QString statusCategoryColorName(const QVariantMap &status) const;
    Q_INVOKABLE QString formatTimestamp(const QString &text) const;
    Q_INVOKABLE QString formatDueDate(const QString &text) const;
    Q_INVOKABLE QString storyPointsText(double points) const;
    Q_INVOKABLE QVariantList fixVersionsValue(const QStringList &versionIds) const;
    // {labels, input, refusal} after adding the input to the labels; refusal says why the input
    // was not added, empty when it was.
    Q_INVOKABLE QVariantMap addLabel(const QStringList &labels, const QString &input) const;
    Q_INVOKABLE QStringList removeLabel(const QStringList &labels, const QString &label) const;
};

} // namespace quillmere
