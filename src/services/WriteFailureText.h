#pragma once

#include "WriteSettlement.h"

#include <QString>

#include <exception>

namespace quillmere {

// Whether Jira may have made a write that ended with `error`: its answer was lost or was a server
// error, or an earlier such write could not be looked up before this one.
bool isOutcomeUnknown(std::exception_ptr error);

// What the user reads when a write ends with `error`: `failedPrefix` and the reason when the change
// was not made. When it may have been, the reason alone, which says so, and then `note`: never
// "failed" for a change Jira may hold.
QString writeFailureText(const QString &failedPrefix, std::exception_ptr error, const QString &note = {});

// What the user reads once a write that ended with `error`, its outcome not known then, is found
// not made: `failedPrefix`, the reason as it reads for a change not made, and that Jira did not
// make it.
QString notMadeText(const QString &failedPrefix, std::exception_ptr error);

// Why a kept write settled so was not made: empty when it was made, the look's own failure when
// its target is gone, else notMadeText() of the failure the user was told.
QString notMadeReason(WriteSettlement settlement, std::exception_ptr reason);

} // namespace quillmere
