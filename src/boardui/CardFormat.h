#pragma once

#include "ShownName.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariantMap>

namespace quillmere {

// The colour name ("brown" … "gray") of a Jira epic colour key; unknown or absent keys give purple.
QString epicColorName(const QString &colorKey);

// A "yyyy-MM-dd" due date as "MMM d" in the locale, or the text itself when it does not parse.
QString formattedDueDate(const QString &dueDate, const QLocale &locale = QLocale());

// How urgent a due date is against today; an unparsable date is Later (drawn in secondary).
enum class DueDateTone { Later, Today, Overdue };
DueDateTone dueDateTone(const QString &dueDate, const QDate &today);

// The avatar picture of a user's "avatarUrls": the first present of 48, 32, 24 and 16; when that
// one is not a valid address there is no picture, the smaller ones are not tried.
QString avatarAddress(const QVariantMap &avatarUrls);

// The placeholder letter of an avatar: the first user-perceived character, upper-cased.
QString avatarInitial(const QString &displayName);

// The issue's browse page: the site URL without one trailing "/", then "/browse/" and the key.
QString browseLink(const QString &siteUrl, const QString &issueKey);

} // namespace quillmere
