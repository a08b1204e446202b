#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <QVariantMap>

namespace quillmere {

// The colour name of a status by its category key: "blue" for "indeterminate", "green" for
// "done" (both compared exactly), "gray" for everything else, a missing category included.
QString statusCategoryColorName(const QVariantMap &status);

// A service date-time ("2024-01-15T10:30:00.000Z", "…+0000", with or without the fraction) as
// the medium date and short time of the locale in the given zone; any other text unchanged.
QString formatTimestamp(const QString &text, const QLocale &locale = QLocale(),
                        const QTimeZone &zone = QTimeZone::systemTimeZone());

// A "yyyy-MM-dd" due date as the locale's medium date; any other text unchanged.
QString formatDueDate(const QString &text, const QLocale &locale = QLocale());

// Story points as the detail panel shows and edits them, in the user's locale: whole numbers
// without a fraction, others in the shortest form that reads back as the same value ("2,5" in
// German).
QString storyPointsText(double points, const QLocale &locale = QLocale());

// The "fixVersions" value of a selection: one {"id": id} object per id.
QVariantList fixVersionsValue(const QStringList &versionIds);

// The label editor's addition of its input to the draft labels.
struct LabelAddition
{
    QStringList labels;
    QString input;
    // Set when the input was refused for a reason the user must see; the input is then kept.
    QString error;
};
LabelAddition addLabel(const QStringList &labels, const QString &input);

} // namespace quillmere
