#include "WriteFailureText.h"

#include "APIError.h"
#include "UnsettledWriteError.h"

namespace quillmere {

bool isOutcomeUnknown(std::exception_ptr error)
{
    if (!error)
        return false;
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

} // namespace quillmere
