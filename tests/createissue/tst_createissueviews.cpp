#include "ApplicationQml.h"
#include "CreateIssueFixture.h"
#include "QmlWarnings.h"
#include "WebEngineStartup.h"

#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include <list>

Q_IMPORT_QML_PLUGIN(Quillmere_CreateIssuePlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_AuthPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_IssueDetailPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_RichTextPlugin)

using namespace quillmere;
using namespace quillmere::test;

// Hands the views' tests create-issue view models over the fake Jira Cloud.
class CreateIssueSite : public QObject
{
    Q_OBJECT

public:
    // A view model of the sample project whose every issue type offers `fields` (create-metadata
    // fields as Jira lists them); the sample site's own fields when none are given.
    Q_INVOKABLE quillmere::CreateIssueViewModel *viewModel(const QVariantList &fields = {})
    {
        CreateIssueFixture &fixture = m_fixtures.emplace_back();
        if (!fields.isEmpty()) {
            const QJsonArray screen = QJsonArray::fromVariantList(fields);
            fixture.answerPlatform("GET", QStringLiteral("issue/createmeta/([^/]+)/issuetypes/([^/]+)"),
                                   [screen](const FakeJiraServer::Request &) {
                                       return FakeJiraServer::Response::json(
                                           QJsonObject {{QStringLiteral("startAt"), 0},
                                                        {QStringLiteral("maxResults"), 100},
                                                        {QStringLiteral("total"), screen.size()},
                                                        {QStringLiteral("fields"), screen}});
                                   });
        }
        QQmlEngine::setObjectOwnership(fixture.model.get(), QQmlEngine::CppOwnership);
        return fixture.model.get();
    }

    // Jira refuses every issue the newest view model creates, for this reason.
    Q_INVOKABLE void refuseCreations(const QString &reason)
    {
        m_fixtures.back().answerPlatform("POST", QStringLiteral("issue"),
                                         [reason](const FakeJiraServer::Request &) {
                                             return FakeJiraServer::Response::jiraError(400, {reason});
                                         });
    }

    // The "fields" of the create requests the site received.
    Q_INVOKABLE QVariantList createdFields() const
    {
        QVariantList all;
        for (const CreateIssueFixture &fixture : m_fixtures) {
            for (const QJsonObject &fields : fixture.createdFields())
                all.append(fields.toVariantMap());
        }
        return all;
    }

    // Makes a fresh home folder holding one file with this text; returns the file's path.
    Q_INVOKABLE QString fileInNewHome(const QString &name, const QString &text)
    {
        QTemporaryDir &home = m_homes.emplace_back();
        QFile file(home.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            return {};
        qputenv("HOME", QFile::encodeName(home.path()));
        return file.fileName();
    }

    // Ends every fixture while the application still runs: the test runner exits without
    // returning, so nothing made here would end otherwise.
    void clear() { m_fixtures.clear(); }

    // The user's locale from now on; empty: the one the test started with.
    Q_INVOKABLE void useLocale(const QString &name)
    {
        QLocale::setDefault(name.isEmpty() ? m_startLocale : QLocale(name));
    }

private:
    std::list<CreateIssueFixture> m_fixtures;
    std::list<QTemporaryDir> m_homes;
    const QLocale m_startLocale;
};

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("createIssueSite"), &m_site);
        quillmere::failOnQmlWarnings(*engine);
        quillmere::loadQmlAsTheApplication(*engine);
    }
    void cleanupTestCase() { m_site.clear(); }

private:
    CreateIssueSite m_site;
};

int main(int argc, char *argv[])
{
    // The sheet's description editor is a web view: its engine starts before the application.
    startWebEngine(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "createissueviews", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_createissueviews.moc"
