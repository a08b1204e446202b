/*
 * Builds the failures of REST calls and answers questions about them. Each named factory fills in
 * the fields of its kind and ends with finish(), which fixes the text for what(), so an error is
 * complete once the factory returns. A lower-level cause travels as an exception_ptr;
 * isOutcomeUnknown, withChangeNotMade, of and describe look inside such a pointer by rethrowing
 * and catching it.
 */
#include "APIError.h"

#include "DecodingError.h"
#include "TransferError.h"

#include <cmath>

namespace quillmere {

APIError::APIError(Kind kind)
    : m_kind(kind)
{
}

// Has to run after the fields are set, since userMessage() reads them. what() is noexcept and
// hands out a pointer, so the bytes are kept in the object instead of being made on demand.
APIError &APIError::finish()
{
    m_what = userMessage().toUtf8();
    return *this;
}

APIError APIError::httpError(qint64 statusCode, std::optional<QString> message)
{
    APIError error(Kind::HttpError);
    error.m_statusCode = statusCode;
    error.m_message = std::move(message);
    return error.finish();
}

APIError APIError::decodingError(std::exception_ptr underlying)
{
    APIError error(Kind::DecodingError);
    error.m_underlying = underlying;
    return error.finish();
}

APIError APIError::rateLimited(std::optional<double> retryAfter)
{
    APIError error(Kind::RateLimited);
    error.m_retryAfter = retryAfter;
    return error.finish();
}

APIError APIError::tokenRefreshFailed(std::exception_ptr underlying)
{
    APIError error(Kind::TokenRefreshFailed);
    error.m_underlying = underlying;
    return error.finish();
}

APIError APIError::noValidTransition(QString issueKey, QString targetStatusId)
{
    APIError error(Kind::NoValidTransition);
    error.m_text = std::move(issueKey);
    error.m_secondText = std::move(targetStatusId);
    return error.finish();
}

APIError APIError::invalidRequest(QString reason)
{
    APIError error(Kind::InvalidRequest);
    error.m_text = std::move(reason);
    return error.finish();
}

bool APIError::isOutcomeUnknown() const
{
    if (m_kind == Kind::ServerError)
        return m_toWrite;
    // The other kinds, and a network error without a cause, count as having a known outcome.
    if (m_kind != Kind::NetworkError || !m_underlying)
        return false;
    try {
        std::rethrow_exception(m_underlying);
    } catch (const TransferError &transfer) {
        return transfer.isOutcomeUnknown();
    } catch (...) {
        return false;
    }
}

// Meant for an error whose isOutcomeUnknown() is true: that guarantees either a server error or a
// cause to rethrow, and rethrowing a null exception_ptr is undefined.
APIError APIError::withChangeNotMade() const
{
    // Leaving out toWrite makes it false, and building the error anew also drops the
    // unknown-outcome wording from userMessage() and what().
    if (m_kind == Kind::ServerError)
        return serverError(m_statusCode, m_message);
    try {
        std::rethrow_exception(m_underlying);
    } catch (const TransferError &transfer) {
        // A copy is changed because the caught object may be shared with other holders of the same
        // exception_ptr.
        TransferError known = transfer;
        known.setOutcomeUnknown(false);
        return networkError(std::make_exception_ptr(known));
    } catch (...) {
        return *this;
    }
}

APIError APIError::networkError(std::exception_ptr underlying)
{
    APIError error(Kind::NetworkError);
    error.m_underlying = underlying;
    return error.finish();
}

APIError APIError::notFound(QString resource)
{
    APIError error(Kind::NotFound);
    error.m_text = std::move(resource);
    return error.finish();
}

APIError APIError::serverError(qint64 statusCode, std::optional<QString> message, bool toWrite)
{
    APIError error(Kind::ServerError);
    error.m_statusCode = statusCode;
    error.m_message = std::move(message);
    error.m_toWrite = toWrite;
    return error.finish();
}

APIError APIError::unauthorized()
{
    return APIError(Kind::Unauthorized).finish();
}

APIError APIError::invalidCloudId()
{
    return APIError(Kind::InvalidCloudId).finish();
}

QString APIError::userMessage() const
{
    switch (m_kind) {
    case Kind::HttpError:
        // The message goes in last, so a "%1" inside it stays as it is and is not taken for a
        // placeholder.
        if (m_message)
            return QStringLiteral("HTTP %1: %2").arg(m_statusCode).arg(*m_message);
        return QStringLiteral("HTTP error %1").arg(m_statusCode);
    case Kind::DecodingError:
        return QStringLiteral("Failed to decode response: ") + describe(m_underlying);
    // The cast drops the fraction, so 2.9 reads as 2 seconds. The bound sits just below 2^63,
    // about 9.22e18, from where on the cast would be undefined.
    case Kind::RateLimited:
        // Whole seconds need a finite value within 64 bits; anything else reads as no value.
        if (m_retryAfter && std::isfinite(*m_retryAfter) && std::fabs(*m_retryAfter) < 9.2e18)
            return QStringLiteral("Rate limited. Retry after %1 seconds.")
                .arg(static_cast<qint64>(*m_retryAfter));
        return QStringLiteral("Rate limited by Jira API.");
    case Kind::TokenRefreshFailed:
        if (m_underlying)
            return QStringLiteral("Failed to refresh token: ") + describe(m_underlying);
        return QStringLiteral("Failed to refresh authentication token.");
    case Kind::NoValidTransition:
        // Only the issue key is shown; targetStatusId() still gives the id to code that needs it.
        return QStringLiteral("No valid transition available for %1 to the target status.").arg(m_text);
    case Kind::InvalidRequest:
        return QStringLiteral("Invalid request: ") + m_text;
    case Kind::NetworkError:
        return QStringLiteral("Network error: ") + describe(m_underlying);
    case Kind::NotFound:
        return m_text + QStringLiteral(" not found.");
    case Kind::ServerError: {
        const QString text = m_message
            ? QStringLiteral("Server error (%1): %2").arg(m_statusCode).arg(*m_message)
            : QStringLiteral("Server error (%1)").arg(m_statusCode);
        // A gateway may have passed the write on before it failed.
        return m_toWrite ? TransferError::withOutcomeUnknown(text) : text;
    }
    case Kind::Unauthorized:
        return QStringLiteral("Authentication failed. Please log in again.");
    case Kind::InvalidCloudId:
        return QStringLiteral("Invalid or missing Jira Cloud ID.");
    }
    // Every enumerator returns above, so this serves only a value outside the enum.
    return {};
}

std::optional<APIError> APIError::of(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        // Returned as a copy, so the result stays valid after the exception_ptr is gone.
        return apiError;
    } catch (...) {
        return std::nullopt;
    }
}

QString APIError::describe(std::exception_ptr error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const DecodingError &decoding) {
        return decoding.description();
    } catch (const std::exception &other) {
        // An APIError ends up here too: its what() gives the text finish() stored, in UTF-8 as
        // fromUtf8 expects.
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace quillmere
