/*
 * Words a failed write for the user according to whether Jira may have made it all the same.
 * isOutcomeUnknown() makes that distinction for writeFailureText(), and notMadeText() is for
 * later, once a look at Jira has shown that the change is missing.
 */
#include "WriteFailureText.h"

#include "APIError.h"
#include "UnsettledWriteError.h"

namespace quillmere {

bool isOutcomeUnknown(std::exception_ptr error)
{
    if (!error)
        return false;
    // An exception_ptr reveals its type only by being rethrown, and rethrowing a null one is
    // undefined, hence the check above. Types other than these two count as plain failures.
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        return apiError.isOutcomeUnknown();
    } catch (const UnsettledWriteError &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString writeFailureText(const QString &failedPrefix, std::exception_ptr error, const QString &note)
{
    const QString reason = APIError::describe(error);
    if (!isOutcomeUnknown(error))
        return failedPrefix + reason;
    return note.isEmpty() ? reason : reason + u' ' + note;
}

QString notMadeText(const QString &failedPrefix, std::exception_ptr error)
{
    const std::optional<APIError> answer = APIError::of(error);
    QString reason =
        answer && answer->isOutcomeUnknown() ? answer->withChangeNotMade().userMessage() : QString();
    // Joins the reason to the closing sentence: "Timed out" becomes "Timed out. ", while a reason
    // that already ends in a full stop gets just the space. An empty reason adds nothing.
    if (!reason.isEmpty())
        reason += reason.endsWith(u'.') ? QStringLiteral(" ") : QStringLiteral(". ");
    return failedPrefix + reason + QStringLiteral("Jira did not make the change; try again.");
}

QString notMadeReason(WriteSettlement settlement, std::exception_ptr reason)
{
    switch (settlement) {
    case WriteSettlement::Made:
        return {};
    case WriteSettlement::TargetGone:
        return APIError::describe(reason);
    case WriteSettlement::NotMade:
        break;
    }
    return notMadeText({}, reason);
}

} // namespace quillmere
