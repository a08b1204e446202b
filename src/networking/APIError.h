#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace quillmere {

// Every failure of a REST call, as the services, the retry logic and the views see it.
class APIError : public std::exception
{
public:
    enum class Kind {
        HttpError,
        DecodingError,
        RateLimited,
        TokenRefreshFailed,
        NoValidTransition,
        InvalidRequest,
        NetworkError,
        NotFound,
        ServerError,
        Unauthorized,
        InvalidCloudId,
    };

    static APIError httpError(qint64 statusCode, std::optional<QString> message);
    static APIError decodingError(std::exception_ptr underlying);
    static APIError rateLimited(std::optional<double> retryAfter);
    static APIError tokenRefreshFailed(std::exception_ptr underlying = nullptr);
    static APIError noValidTransition(QString issueKey, QString targetStatusId);
    static APIError invalidRequest(QString reason);
    static APIError networkError(std::exception_ptr underlying);
    static APIError notFound(QString resource);
    // `toWrite`: the answer came to a write. A gateway may pass a write on to Jira and then answer
    // with an error of its own, so whether the change was made is not known.
    static APIError serverError(qint64 statusCode, std::optional<QString> message, bool toWrite = false);
    static APIError unauthorized();
    static APIError invalidCloudId();

    Kind kind() const { return m_kind; }
    qint64 statusCode() const { return m_statusCode; } // httpError, serverError
    const std::optional<QString> &message() const { return m_message; } // httpError, serverError
    std::optional<double> retryAfter() const { return m_retryAfter; } // rateLimited
    std::exception_ptr underlying() const
    {
        return m_underlying;
    } // decodingError, networkError, tokenRefreshFailed
    const QString &issueKey() const { return m_text; } // noValidTransition
    const QString &targetStatusId() const { return m_secondText; } // noValidTransition
    const QString &reason() const { return m_text; } // invalidRequest
    const QString &resource() const { return m_text; } // notFound

    // A write that went out without an answer, or with a 5xx one: the service may or may not have
    // made the change.
    bool isOutcomeUnknown() const;
    // The same failure, once the caller has found that the change was not made.
    APIError withChangeNotMade() const;

    QString userMessage() const;
    const char *what() const noexcept override { return m_what.constData(); }

    // The user-facing text of any error: its userMessage() when it is one of ours, else what().
    static QString describe(std::exception_ptr error);
    // The error itself when `error` holds one of ours; none for anything else or nothing.
    static std::optional<APIError> of(const std::exception_ptr &error);

private:
    explicit APIError(Kind kind);
    APIError &finish();

    Kind m_kind;
    qint64 m_statusCode = 0;
    std::optional<QString> m_message;
    std::optional<double> m_retryAfter;
    std::exception_ptr m_underlying;
    QString m_text;
    QString m_secondText;
    bool m_toWrite = false; // serverError
    QByteArray m_what;
};

} // namespace quillmere
