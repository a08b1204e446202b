// The fake Jira Cloud as a program, for the demo: serves a site folder (the sample site unless
// another is named) with the identity service beside it on 127.0.0.1, and can leave a token
// file that signs Quillmere in to it. Prints the environment that points Quillmere at it, one
// VARIABLE=value a line, then serves until stopped; with --log-requests, prints after that one
// "METHOD path" line per request it receives, so a benchmark in another process sees the load;
// with --log-bodies as well, each JSON body follows its request on a line of its own, so a demo
// shows what a save sent.

#include "FakeIdentityService.h"
#include "FakeJiraServer.h"
#include "FakeJiraSite.h"
#include "LongErrorMessage.h"
#include "LongIssue.h"
#include "OAuthManager.h"
#include "TokenStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

using namespace quillmere;

// Returns 2 for arguments it cannot use (a folder without site.json, a fault it cannot read) and 1
// when it cannot listen or write the token file. The environment is printed only after the issues,
// faults and tokens are in place, so a script that waits for those lines finds the site set up.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName("fakejira");

    QCommandLineParser parser;
    parser.setApplicationDescription("Serves a sample Jira Cloud site on 127.0.0.1.");
    parser.addHelpOption();
    parser.addPositionalArgument("site", "A folder laid out like the sample site (default: the sample site).",
                                 "[site]");
    const QCommandLineOption authDirectory(
        "auth-dir", "Writes a token file (auth.dat) into <directory> that signs Quillmere in to the site.",
        "directory");
    parser.addOption(authDirectory);
    const QCommandLineOption logRequests("log-requests",
                                         "After the environment, prints \"METHOD path\" for every request.");
    parser.addOption(logRequests);
    const QCommandLineOption latency(
        "latency", "Holds every answer back for <ms> milliseconds, as a slow network would.", "ms");
    parser.addOption(latency);
    const QCommandLineOption grantToken(
        "grant-token", "Takes <token> as an access token, so that a tool beside Quillmere can call the API.",
        "token");
    parser.addOption(grantToken);
    const QCommandLineOption longIssue(
        "long-issue",
        "Adds an issue as long as real ones get under <key>: 150 comments and a description of 150 "
        "paragraphs, or of as many as follow the key after a colon (ORB-900:20000).",
        "key");
    parser.addOption(longIssue);
    const QCommandLineOption logBodies(
        "log-bodies", "With --log-requests, prints each JSON request body, indented, after its request.");
    parser.addOption(logBodies);
    const QCommandLineOption fault(
        "fault",
        "Spoils the first <calls> (default 1) requests of <method> whose path matches <pattern>, "
        "after the first <spared> (default 0) of them: \"METHOD PATTERN STATUS [SECONDS [CALLS "
        "[SPARED]]]\" answers with <status>, and a Retry-After of <seconds> when given and not "
        "\"-\"; act-then-drop or drop instead of a status closes the connection after or "
        "before the request is carried out, act-then-<status> carries it out, then answers with the "
        "status, as a gateway that timed out on it, and late-<ms> answers as usual, <ms> milliseconds "
        "late. May be given more than once.",
        "fault");
    parser.addOption(fault);
    const QString longFaultMessage = QStringLiteral("long");
    const QCommandLineOption faultMessage(
        "fault-message",
        "Gives every --fault that answers with a status <text> as Jira's reason, or with \"long\" a "
        "reason of 200 lines followed by one word of 5,000 letters, as Jira's longest.",
        "text");
    parser.addOption(faultMessage);
    const QCommandLineOption pageFiles(
        "page-files",
        "Answers each page of a board's issues from a file in <folder>, written when the page is first "
        "asked for, as a web server serves files; changes made later do not reach a page already written.",
        "folder");
    parser.addOption(pageFiles);
    // Ends the program itself on --help or an unknown option, so nothing below runs then.
    parser.process(application);

    const QStringList positional = parser.positionalArguments();
    const QString siteDirectory =
        positional.isEmpty() ? QStringLiteral(QUILLMERE_SAMPLE_SITE_DIR) : positional.first();
    if (!QDir(siteDirectory).exists(QStringLiteral("site.json"))) {
        std::fprintf(stderr, "%s holds no site.json: not a site folder.\n", qPrintable(siteDirectory));
        return 2;
    }

    // The identity service and the site are both built on this server, so it is declared first and
    // destroyed last.
    FakeJiraServer server;
    FakeIdentityService identity(server);
    FakeJiraSite site(server, siteDirectory);
    // QUrl gives -1 for an address without a port.
    if (server.baseUrl().port() <= 0) {
        std::fprintf(stderr, "Could not listen on 127.0.0.1.\n");
        return 1;
    }
    for (const QString &value : parser.values(longIssue)) {
        // "ORB-900:20000" splits into the key ORB-900 and the count 20000. Without a colon this
        // section is empty and the count falls back to 150.
        const QString paragraphs = value.section(QLatin1Char(':'), 1);
        addLongIssue(site, value.section(QLatin1Char(':'), 0, 0),
                     paragraphs.isEmpty() ? 150 : paragraphs.toInt());
    }
    if (parser.isSet(pageFiles))
        site.servePagesFromFiles(parser.value(pageFiles));
    // Without the option the value is empty, toInt() gives 0 and answers are not held back.
    server.setLatency(std::chrono::milliseconds(parser.value(latency).toInt()));
    for (const QString &given : parser.values(fault)) {
        // The parts are method, pattern, status, seconds, calls and spared, in that order. "GET
        // field 429 - 2 1" lets the first matching request through, then answers the next two with
        // 429 and no Retry-After. Optional parts are read with value(), which gives an empty
        // string past the end of the list.
        const QStringList parts = given.split(u' ', Qt::SkipEmptyParts);
        const QString message = parser.value(faultMessage);
        FakeJiraServer::Fault spoiled {
            .retryAfter = parts.value(3) == QLatin1String("-") ? QByteArray() : parts.value(3).toUtf8(),
            .spared = parts.value(5).toInt(),
            .errorMessage =
                message == longFaultMessage ? manyLinedJiraError() + u'\n' + unbrokenJiraError() : message};
        const QString how = parts.value(2);
        const QLatin1String actThen("act-then-");
        // "act-then-503" gives 503. "act-then-drop" gives 0 here, as "drop" is no number, and is
        // matched as a whole word below.
        const int actedStatus = how.startsWith(actThen) ? how.mid(actThen.size()).toInt() : 0;
        const QLatin1String late("late-");
        // "late-250" gives 250; anything without the prefix gives 0, which the branches below take
        // as not late.
        const int lateBy = how.startsWith(late) ? how.mid(late.size()).toInt() : 0;
        if (how == QLatin1String("act-then-drop")) {
            spoiled.connection = FakeJiraServer::Connection::ActThenDrop;
        } else if (how == QLatin1String("drop")) {
            spoiled.connection = FakeJiraServer::Connection::DropBeforeActing;
        } else if (lateBy > 0) {
            // The status is left as it was, so that only the time of the answer changes.
            spoiled.delay = std::chrono::milliseconds(lateBy);
        } else if (actedStatus >= 100) {
            spoiled.status = actedStatus;
            spoiled.actFirst = true;
        } else if (const int status = how.toInt(); status >= 100) {
            spoiled.status = status;
        } else {
            // Reached by an unknown word, a status below 100, "late-0", or fewer than three parts,
            // since the missing status then reads as empty. Past this point the method and the
            // pattern are therefore known to be there, and at(0) and at(1) below rely on it.
            std::fprintf(stderr, "Not a fault: %s\n", qPrintable(given));
            return 2;
        }
        server.injectFault(parts.at(0).toUtf8(), parts.at(1), spoiled,
                           parts.size() > 4 ? parts.at(4).toInt() : 1);
    }
    if (parser.isSet(grantToken))
        server.grantAccessToken(parser.value(grantToken));

    if (parser.isSet(authDirectory)) {
        // An access token that is already due: Quillmere refreshes it at start-up, so the
        // session it runs on is one this identity service issued.
        TokenStore store(parser.value(authDirectory));
        try {
            // The refresh token must come from this identity service, which is the one that will
            // be asked to renew the session. The expiry of 0 is what makes the access token due.
            store.saveTokens(QStringLiteral("demo-access-token"), identity.grantRefreshToken(), 0);
            store.saveSite(site.cloudId(), site.siteUrl());
        } catch (const std::exception &error) {
            std::fprintf(stderr, "Could not write the token file: %s\n", error.what());
            return 1;
        }
        // Taken from OAuthManager rather than written out here, so the stored hash follows a
        // change of its scopes.
        store.saveScopeHash(OAuthManager::scopeString());
    }

    const QString url = server.baseUrl().toString();
    QTextStream out(stdout);
    // One server answers for both sign-in and the API, hence the same address twice. The endl at
    // the end flushes the lines, which a reader on a pipe would otherwise not see while exec()
    // runs.
    out << "QUILLMERE_AUTH_URL=" << url << '\n'
        << "QUILLMERE_API_URL=" << url << '\n'
        << "QUILLMERE_CLIENT_ID=" << FakeIdentityService::kClientId << '\n'
        << "QUILLMERE_CLIENT_SECRET=" << FakeIdentityService::kClientSecret << Qt::endl;
    if (parser.isSet(logRequests)) {
        const bool withBodies = parser.isSet(logBodies);
        // The handler keeps a reference to the local stream, which lives until exec() returns.
        QObject::connect(&server, &FakeJiraServer::requestReceived, &server,
                         [&out, &server, withBodies](const QByteArray &method, const QString &path) {
                             out << method << ' ' << path << Qt::endl;
                             // Relies on the server having recorded the request before it emits
                             // the signal; otherwise last() would be an earlier one, or there
                             // would be none.
                             const QJsonValue body = server.receivedRequests().last().json();
                             if (withBodies && (body.isObject() || body.isArray())) {
                                 // QJsonDocument is built from an object or an array, so each
                                 // needs its own conversion. The compact form keeps the body on
                                 // one line.
                                 const QJsonDocument document = body.isObject()
                                     ? QJsonDocument(body.toObject())
                                     : QJsonDocument(body.toArray());
                                 out << "    " << document.toJson(QJsonDocument::Compact) << Qt::endl;
                             }
                         });
    }
    return application.exec();
}
