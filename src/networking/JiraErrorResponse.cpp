/*
 * Reads Jira's error body and flattens it into one message. An absent or null "errors" leaves its
 * optional unset, which combinedMessage() treats just like an empty list.
 */
#include "JiraErrorResponse.h"

namespace quillmere {

JiraErrorResponse JiraErrorResponse::fromJson(const JsonReader &json)
{
    JiraErrorResponse response;
    response.errorMessages = json.decodeIfPresent<QStringList>("errorMessages");
    if (json.containsNonNull("errors")) {
        QList<QPair<QString, QString>> errors;
        json.member("errors").forEachMember([&](const QString &field, const JsonReader &problem) {
            errors.append({field, problem.decode<QString>()});
        });
        response.errors = errors;
    }
    return response;
}

std::optional<QString> JiraErrorResponse::combinedMessage() const
{
    // The messages ["A"] with the errors {"summary": "B"} give "A. B".
    QStringList parts = errorMessages.value_or(QStringList());
    for (const auto &error : errors.value_or(QList<QPair<QString, QString>>()))
        parts.append(error.second);
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(". "));
}

} // namespace quillmere
