#pragma once

// The detail view on a real view model over the sample site, in a window of its own as the
// application makes its windows, and the issues the tests add to the site for it.
#include "ADFDocument.h"
#include "AppSettings.h"
#include "ApplicationQml.h"
#include "AttachmentImageProvider.h"
#include "DetailTestSupport.h"
#include "JsonSettingsFormat.h"
#include "QmlWarnings.h"
#include "QuickItemSearch.h"
#include "TestBounds.h"
#include "TipTapCoordinator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <functional>
#include <memory>
#include <optional>

// The modules the panel's window is made of, linked into the program.
Q_IMPORT_QML_PLUGIN(Quillmere_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_BoardUIPlugin)
Q_IMPORT_QML_PLUGIN(Quillmere_IssueDetailPlugin)

namespace quillmere::testing {

// Makes what loads asynchronously only when stepped: a panel held half made.
struct HeldIncubation : QQmlIncubationController
{
    // One object.
    void step() { incubateFor(0); }
    // As many as a window makes in a frame.
    void frame() { incubateFor(16); }
};

// The detail view on a real view model over the sample site, in a window of its own.
struct Panel : DetailFixture
{
    QTemporaryDir directory;
    QSettings preferences {directory.filePath(QStringLiteral("preferences.json")), jsonSettingsFormat()};
    AppSettings settings {&preferences};
    // The application's kind of engine: its windows make what loads asynchronously over their
    // frames, as in the app.
    QQmlApplicationEngine engine;
    std::unique_ptr<QQuickWindow> window;

    // `initialKey` is shown from the start, as a panel made for a selected card does.
    // `incubation` makes what loads asynchronously instead of the window's frames.
    explicit Panel(const QString &initialKey = QString(), QQmlIncubationController *incubation = nullptr)
    {
        // Every row the panel can show is shown.
        settings.setCardShowAssignee(true);
        settings.setCardShowLabels(true);
        settings.setCardShowFixVersion(true);
        settings.setCardShowStoryPoints(true);
        settings.setCardShowDueDate(true);
        engine.addImageProvider(AttachmentImageProvider::providerId, new AttachmentImageProvider(&client));
        failOnQmlWarnings(engine);
        loadQmlAsTheApplication(engine);
        if (incubation)
            engine.setIncubationController(incubation);
        // Loaded as the application loads its window, which gives the engine its way of making
        // things over the window's frames.
        engine.setInitialProperties(
            {{QStringLiteral("viewModel"), QVariant::fromValue(&model)},
             {QStringLiteral("settings"), QVariant::fromValue(&settings)},
             {QStringLiteral("issueKey"), initialKey},
             // A site address with a trailing "/", as sign-in may store it.
             {QStringLiteral("siteUrl"), QStringLiteral("https://orbit.example.net/")}});
        engine.loadData(R"(
            import QtQuick
            import QtQuick.Controls
            import Quillmere.IssueDetail
            ApplicationWindow {
                id: window
                required property IssueDetailViewModel viewModel
                required property var settings
                property string issueKey
                required property string siteUrl
                property int closeCount: 0
                width: 560
                height: 1400
                visible: true
                IssueDetailView {
                    anchors.fill: parent
                    viewModel: window.viewModel
                    settings: window.settings
                    issueKey: window.issueKey
                    siteUrl: window.siteUrl
                    onClose: window.closeCount++
                }
            })");
        window.reset(qobject_cast<QQuickWindow *>(engine.rootObjects().value(0)));
    }

    ~Panel() { window.reset(); }

    QQuickItem *named(const QString &name) const
    {
        return findItem(window->contentItem(),
                        [&](QQuickItem *item) { return item->objectName() == name && item->isVisible(); });
    }
    // Popups and dialogs are not items of the window: they are found among its objects.
    bool isOpen(const QString &popupName) const
    {
        QObject *popup = window->findChild<QObject *>(popupName);
        return popup && popup->property("opened").toBool();
    }
    QString title(const QString &dialogName) const
    {
        QObject *dialog = window->findChild<QObject *>(dialogName);
        return dialog ? dialog->property("title").toString() : QString();
    }
    // The child `childName` of the named item; null when either is missing.
    QQuickItem *childOf(const QString &name, const QString &childName) const
    {
        QQuickItem *item = named(name);
        return item ? item->findChild<QQuickItem *>(childName) : nullptr;
    }
    QString text(const QString &name) const
    {
        QQuickItem *item = named(name);
        return item ? item->property("text").toString() : QString();
    }
    // Bounded widely for a huge issue: its decoding is slow on a sanitized, loaded machine.
    void show(const QString &key, int timeoutMs = 30000)
    {
        window->setProperty("issueKey", key);
        QVERIFY(QTest::qWaitFor(
            [&] { return named(QStringLiteral("summaryText")) && !model.isLoadingComments(); },
            testBound(timeoutMs)));
        QVERIFY(QTest::qWaitFor(
            [&] { return propertyOf(named(QStringLiteral("summaryText")), "height").toReal() > 0; }));
    }
    void click(QQuickItem *item, QPointF at = {-1, -1}) const
    {
        QVERIFY(item);
        if (at.x() < 0)
            at = QPointF(item->width() / 2, item->height() / 2);
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, item->mapToScene(at).toPoint());
    }
    void doubleClick(QQuickItem *item) const
    {
        QVERIFY(item);
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseDClick(window.get(), Qt::LeftButton, {}, at);
    }
    // A double click as a hand makes it: the window lays out what the first click changed
    // before the second comes, a tenth of a second later, at the same place.
    void doubleClickByHand(QQuickItem *item) const
    {
        QVERIFY(item);
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, at);
        QVERIFY(QQuickTest::qWaitForPolish(window.get()));
        // Qt Test keeps its clicks apart by a double click's time; this one comes within it.
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval - 100;
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, at);
    }
    void type(const QString &text) const
    {
        for (const QChar character : text)
            QTest::keyClick(window.get(), character.toLatin1());
    }
    void clickNamed(const QString &name) const
    {
        QVERIFY2(QTest::qWaitFor([&] { return named(name) != nullptr; }), qPrintable(name));
        click(named(name));
    }
    // Whether the editor page of the named editor view reported ready.
    bool editorReady(const QString &name) const
    {
        QQuickItem *view = named(name);
        auto *coordinator = view ? view->findChild<TipTapCoordinator *>() : nullptr;
        return coordinator && coordinator->isReady() && coordinator->navigationComplete();
    }
    // The document the page of the named editor view shows.
    std::optional<ADFDocument> editorDocument(const QString &name) const
    {
        QQuickItem *view = named(name);
        auto *coordinator = view ? view->findChild<TipTapCoordinator *>() : nullptr;
        return coordinator ? coordinator->currentContent() : std::nullopt;
    }
    // The bodies of the field updates the site received for `key`.
    QList<QJsonValue> updates(const QString &key) const
    {
        QList<QJsonValue> bodies;
        for (const auto &request :
             server.receivedRequests("PUT", site.platformPattern(QStringLiteral("issue/") + key)))
            bodies.append(request.json());
        return bodies;
    }
};

inline QJsonValue json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// ORB-7 under another key, with its fields changed by `edit`.
inline QJsonObject copyOfOrb7(const FakeJiraSite &site, const QString &key,
                              const std::function<void(QJsonObject &fields)> &edit)
{
    QJsonObject issue = site.issue(QStringLiteral("ORB-7"));
    issue.insert(QStringLiteral("key"), key);
    issue.insert(QStringLiteral("id"), QString::number(qHash(key) % 100000 + 50000));
    QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
    edit(fields);
    issue.insert(QStringLiteral("fields"), fields);
    return issue;
}

} // namespace quillmere::testing
