/*
 * Checks with data tables how errors become user text and how raw response parts are read. Each
 * "_data" slot fills the rows that Qt Test feeds one by one to the slot of the same name. The rows
 * cover the message of each error kind, the joining of Jira's error bodies, the parsing of retry
 * delays, the cutting of text to a number of characters and the decoding of UTF-8. Throughout, an
 * empty optional means that nothing usable was found, which differs from an empty string or a
 * zero.
 */
#include "APIError.h"
#include "DecodingError.h"
#include "JiraErrorResponse.h"
#include "ResponseText.h"
#include "TransferError.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quillmere;

Q_DECLARE_METATYPE(APIError)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)

// The error vocabulary of the REST client and the texts it shows.
class tst_APIError : public QObject
{
    Q_OBJECT

private slots:
    void userMessage_data()
    {
        QTest::addColumn<APIError>("error");
        QTest::addColumn<QString>("message");

        // Errors are nested as exception pointers, so the message has to come from rethrowing or
        // otherwise inspecting the inner exception. Here the path {"issues", "3"} is shown joined
        // with a dot, as "issues.3".
        const auto decoding = std::make_exception_ptr(
            DecodingError(DecodingError::Kind::KeyNotFound, {"issues", "3"}, "No value for key \"key\""));
        const auto transfer = std::make_exception_ptr(
            TransferError(QNetworkReply::ConnectionRefusedError, QStringLiteral("Connection refused")));
        const auto nan = std::numeric_limits<double>::quiet_NaN();
        const auto infinity = std::numeric_limits<double>::infinity();

        QTest::newRow("http error with message")
            << APIError::httpError(403, "Forbidden") << "HTTP 403: Forbidden";
        QTest::newRow("http error without message")
            << APIError::httpError(403, std::nullopt) << "HTTP error 403";
        // An empty message is still a message: the colon form is used with nothing after it. Only
        // nullopt selects the form "HTTP error 403".
        QTest::newRow("http error with an empty message") << APIError::httpError(400, "") << "HTTP 400: ";
        // Server text may look like QString::arg placeholders and must come out unchanged, so no
        // later substitution may run over it.
        QTest::newRow("message with placeholders") << APIError::httpError(409, "%1 %2") << "HTTP 409: %1 %2";
        QTest::newRow("decoding") << APIError::decodingError(
            decoding) << "Failed to decode response: Key not found at issues.3: No value for key \"key\"";
        QTest::newRow("rate limited 30")
            << APIError::rateLimited(30) << "Rate limited. Retry after 30 seconds.";
        // Fractions are cut towards zero, not rounded: 2.9 gives 2, 0.5 gives 0, and -1.5 gives -1
        // where rounding down would give -2.
        QTest::newRow("rate limited 2.9")
            << APIError::rateLimited(2.9) << "Rate limited. Retry after 2 seconds.";
        QTest::newRow("rate limited 0.5")
            << APIError::rateLimited(0.5) << "Rate limited. Retry after 0 seconds.";
        QTest::newRow("rate limited -1.5")
            << APIError::rateLimited(-1.5) << "Rate limited. Retry after -1 seconds.";
        QTest::newRow("rate limited, no value")
            << APIError::rateLimited(std::nullopt) << "Rate limited by Jira API.";
        // NaN, infinity and 1e30 have no 64-bit integer value (the limit is about 9.2e18), and
        // converting them in C++ is undefined. They must be caught before the conversion and get
        // the text used when no delay is known.
        QTest::newRow("rate limited, NaN") << APIError::rateLimited(nan) << "Rate limited by Jira API.";
        QTest::newRow("rate limited, infinite")
            << APIError::rateLimited(infinity) << "Rate limited by Jira API.";
        QTest::newRow("rate limited, beyond 64 bits")
            << APIError::rateLimited(1e30) << "Rate limited by Jira API.";
        QTest::newRow("token refresh with error")
            << APIError::tokenRefreshFailed(transfer) << "Failed to refresh token: Connection refused";
        QTest::newRow("token refresh without error")
            << APIError::tokenRefreshFailed() << "Failed to refresh authentication token.";
        // The second argument, the target status, does not show in the text; only the issue key
        // does.
        QTest::newRow("no valid transition")
            << APIError::noValidTransition("NOVA-3", "10001")
            << "No valid transition available for NOVA-3 to the target status.";
        QTest::newRow("invalid request")
            << APIError::invalidRequest("Invalid response type") << "Invalid request: Invalid response type";
        QTest::newRow("network") << APIError::networkError(transfer) << "Network error: Connection refused";
        QTest::newRow("not found") << APIError::notFound("PROJ-12") << "PROJ-12 not found.";
        QTest::newRow("server error with message")
            << APIError::serverError(500, "Oops") << "Server error (500): Oops";
        QTest::newRow("server error without message")
            << APIError::serverError(503, std::nullopt) << "Server error (503)";
        QTest::newRow("unauthorized")
            << APIError::unauthorized() << "Authentication failed. Please log in again.";
        QTest::newRow("invalid cloud id")
            << APIError::invalidCloudId() << "Invalid or missing Jira Cloud ID.";
    }

    void userMessage()
    {
        QFETCH(APIError, error);
        QFETCH(QString, message);
        QCOMPARE(error.userMessage(), message);
        // The what() text has to match as UTF-8, so code that catches a plain std::exception shows
        // the same words.
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }

    void combinedMessage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<QString>>("message");
        // General messages come first, then the values of the field errors, all joined with ". ":
        // A, B and C become "A. B. C".
        QTest::newRow("messages then field errors")
            << QByteArray(R"({"errorMessages":["A","B"],"errors":{"summary":"C"}})")
            << std::optional<QString>("A. B. C");
        QTest::newRow("only field errors, without their names")
            << QByteArray(R"({"errors":{"priority":"P","summary":"S"}})") << std::optional<QString>("P. S");
        // Two empty entries still leave their separator, so the result is ". ". With no entries at
        // all, as in the next rows, there is no message, whether the members are missing, empty or
        // null.
        QTest::newRow("empty entries count")
            << QByteArray(R"({"errorMessages":["",""]})") << std::optional<QString>(". ");
        QTest::newRow("empty object") << QByteArray("{}") << std::optional<QString>();
        QTest::newRow("empty lists") << QByteArray(R"({"errorMessages":[],"errors":{}})")
                                     << std::optional<QString>();
        QTest::newRow("nulls") << QByteArray(R"({"errorMessages":null,"errors":null})")
                               << std::optional<QString>();
        QTest::newRow("other keys ignored")
            << QByteArray(R"({"errorMessages":["X"],"status":400})") << std::optional<QString>("X");
    }

    void combinedMessage()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<QString>, message);
        QCOMPARE(decodeJson<JiraErrorResponse>(body).combinedMessage(), message);
    }

    void errorBodiesOfAnotherShapeFail_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The first two bodies are not JSON. The rest are valid JSON of the wrong type, at the top
        // level, in a member or inside a member; unlike null, a wrong type is an error and not an
        // absent value.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("html") << QByteArray("<html><body>Bad gateway</body></html>");
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("messages not a list") << QByteArray(R"({"errorMessages":"A"})");
        QTest::newRow("a message not text") << QByteArray(R"({"errorMessages":[1]})");
        QTest::newRow("errors not a map") << QByteArray(R"({"errors":["A"]})");
        QTest::newRow("a field error not text") << QByteArray(R"({"errors":{"summary":{"x":1}}})");
    }

    void errorBodiesOfAnotherShapeFail()
    {
        QFETCH(QByteArray, body);
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeJson<JiraErrorResponse>(body));
    }

    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<double>>("seconds");
        QTest::newRow("whole") << QByteArray("120") << std::optional<double>(120);
        QTest::newRow("fraction") << QByteArray("1.5") << std::optional<double>(1.5);
        QTest::newRow("zero") << QByteArray("0") << std::optional<double>(0);
        QTest::newRow("negative") << QByteArray("-5") << std::optional<double>(-5);
        // The number may have a sign, an exponent or a hexadecimal form: 0x1p4 is 1 times 2 to the
        // power 4, so 16.
        QTest::newRow("sign and exponent") << QByteArray("+1e3") << std::optional<double>(1000);
        QTest::newRow("hexadecimal") << QByteArray("0x1p4") << std::optional<double>(16);
        QTest::newRow("empty") << QByteArray() << std::optional<double>();
        // The whole value must be the number. Functions like strtod skip leading white space and
        // stop at the first foreign character, so both ends need a check of their own.
        QTest::newRow("leading space") << QByteArray(" 30") << std::optional<double>();
        QTest::newRow("leading tab") << QByteArray("\t30") << std::optional<double>();
        QTest::newRow("trailing space") << QByteArray("30 ") << std::optional<double>();
        QTest::newRow("letters after") << QByteArray("30s") << std::optional<double>();
        QTest::newRow("decimal comma") << QByteArray("1,5") << std::optional<double>();
        QTest::newRow("http date") << QByteArray("Wed, 21 Oct 2015 07:28:00 GMT") << std::optional<double>();
        // strtod accepts "inf" and "nan" as numbers, and 1e999 passes the largest double, about
        // 1.8e308. Only finite results count as a delay.
        QTest::newRow("infinity") << QByteArray("inf") << std::optional<double>();
        QTest::newRow("not a number") << QByteArray("nan") << std::optional<double>();
        QTest::newRow("overflow") << QByteArray("1e999") << std::optional<double>();
    }

    void retryAfter()
    {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<double>, seconds);
        QCOMPARE(ResponseText::parseRetryAfter(value), seconds);
    }

    void retryAfterIgnoresTheLocale()
    {
        // Copied into a std::string, because a later setlocale call may overwrite the text its
        // returned pointer refers to.
        const std::string previous = setlocale(LC_NUMERIC, nullptr);
        if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
            QSKIP("No locale with a decimal comma is installed");
        // Under a decimal comma, a parser that follows the locale would stop at the dot and read
        // 1.
        const std::optional<double> seconds = ResponseText::parseRetryAfter("1.5");
        // Restored before the comparison, since a failing QCOMPARE returns at once and would leave
        // the changed locale to the tests that follow.
        setlocale(LC_NUMERIC, previous.c_str());
        QCOMPARE(seconds, std::optional<double>(1.5));
    }

    void firstCharactersKeepsClusters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        // Both samples take more UTF-16 units than they show characters: the accented letter has
        // two and the flag four. Three letters are thus 6 units and two flags 8, and a cut by
        // units would split them.
        const QString combined = QStringLiteral("e\u0301"); // e and a combining acute: one character
        const QString flag = QStringLiteral("\U0001F1EB\U0001F1F7"); // two regional indicators: one flag
        // A count beyond the end returns the text as it is, with no padding.
        QTest::newRow("shorter text whole") << QStringLiteral("abc") << 5 << QStringLiteral("abc");
        QTest::newRow("exact length") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        QTest::newRow("ascii") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
        QTest::newRow("combining marks") << combined.repeated(5) << 3 << combined.repeated(3);
        QTest::newRow("flags") << flag.repeated(4) << 2 << flag.repeated(2);
        QTest::newRow("empty") << QString() << 10 << QString();
    }

    void firstCharactersKeepsClusters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(ResponseText::firstCharacters(text, count), expected);
    }

    void utf8TellsInvalidBytes()
    {
        QCOMPARE(ResponseText::utf8("caf\xc3\xa9"), std::optional<QString>(QStringLiteral("café")));
        QCOMPARE(ResponseText::utf8(""), std::optional<QString>(QString()));
        // A lone 0xE9 is "é" in Latin-1, but in UTF-8 it opens a three-byte sequence that never
        // follows. The next line's 0xC3 likewise lacks its second byte. Both must give no value,
        // not a text with replacement characters.
        QVERIFY(!ResponseText::utf8("caf\xe9"));
        QVERIFY(!ResponseText::utf8("\xc3"));
    }
};

QTEST_GUILESS_MAIN(tst_APIError)
#include "tst_APIError.moc"
