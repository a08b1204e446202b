/*
 * Gives each usage event one constant to record it by. Changing a literal changes the recorded
 * name, while renaming a constant does not. `inline` lets many sources include the header and
 * still share one object per name, and QStringLiteral lays the text out at compile time.
 */
#pragma once

#include <QString>

namespace quillmere {

// The names of the usage events that features record through their UsageEventSink.
namespace AnalyticsEvent {
inline const QString statusChanged = QStringLiteral("status_changed");
inline const QString cardReordered = QStringLiteral("card_reordered");
inline const QString issueOpened = QStringLiteral("issue_opened");
inline const QString issueCreated = QStringLiteral("issue_created");
inline const QString fieldEdited = QStringLiteral("field_edited");
inline const QString commentAdded = QStringLiteral("comment_added");
inline const QString attachmentsUploaded = QStringLiteral("attachments_uploaded");
inline const QString issueDeleted = QStringLiteral("issue_deleted");
inline const QString issueArchived = QStringLiteral("issue_archived");
inline const QString signedIn = QStringLiteral("signed_in");
inline const QString signedOut = QStringLiteral("signed_out");
} // namespace AnalyticsEvent

} // namespace quillmere
