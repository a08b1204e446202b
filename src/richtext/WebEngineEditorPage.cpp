#include "WebEngineEditorPage.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>

namespace quillmere {

using namespace Qt::StringLiterals;

WebEngineEditorPage::WebEngineEditorPage(QObject *parent)
    : EditorPage(parent)
{
}

void WebEngineEditorPage::setInWindow(bool inWindow)
{
    if (m_inWindow == inWindow)
        return;
    m_inWindow = inWindow;
    emit inWindowChanged();
}

QString WebEngineEditorPage::wrapped(const QString &script)
{
    const QString literal =
        QString::fromUtf8(QJsonDocument(QJsonArray {script}).toJson(QJsonDocument::Compact));
    return u"(function () { try { var __v = (0, eval)(%1[0]); "
           "return { ok: true, value: __v === undefined ? null : __v }; } "
           "catch (e) { return { ok: false, error: String(e) }; } })()"_s.arg(literal);
}

EditorPage::Result WebEngineEditorPage::resultOf(const QVariant &answer)
{
    const QVariantMap map = answer.toMap();
    if (!map.contains(u"ok"_s))
        return {false, {}, u"The page did not answer"_s};
    if (!map.value(u"ok"_s).toBool())
        return {false, {}, map.value(u"error"_s).toString()};
    return {true, map.value(u"value"_s), {}};
}

QCoro::Task<EditorPage::Result> WebEngineEditorPage::evaluate(QString script)
{
    const int requestId = ++m_nextRequest;
    emit evaluationRequested(requestId, wrapped(script));
    for (;;) {
        const auto [answered, answer] = co_await qCoro(this, &WebEngineEditorPage::evaluationCompleted);
        if (answered == requestId)
            co_return resultOf(answer);
    }
}

void WebEngineEditorPage::complete(int requestId, const QVariant &answer)
{
    emit evaluationCompleted(requestId, answer);
}

} // namespace quillmere
