#include "EditorPageSource.h"

#include <QFile>

namespace quillmere {

using namespace Qt::StringLiterals;

namespace {

const auto bundledPagePath = u":/qt/qml/Quillmere/RichText/editor/index.html"_s;

} // namespace

QUrl EditorPageSource::bundledPageUrl(const QString &placeholder)
{
    QUrl url(u"qrc"_s + bundledPagePath);
    // Every byte but the unreserved ones escaped: '+' and '&' in the text stay text.
    url.setQuery(u"placeholder="_s + QString::fromLatin1(QUrl::toPercentEncoding(placeholder)));
    return url;
}

QString EditorPageSource::bridgeScript()
{
    QFile channel(u":/qtwebchannel/qwebchannel.js"_s);
    channel.open(QIODevice::ReadOnly);
    return QString::fromUtf8(channel.readAll()) + uR"(
(function () {
  var queue = [];
  var bridge = null;
  window.webkit = window.webkit || {};
  window.webkit.messageHandlers = window.webkit.messageHandlers || {};
  window.webkit.messageHandlers.editorBridge = {
    postMessage: function (message) {
      var text = JSON.stringify(message);
      if (bridge) bridge.postMessage(text); else queue.push(text);
    }
  };
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.editorBridge;
    queue.splice(0).forEach(function (text) { bridge.postMessage(text); });
  });
})();
)"_s;
}

QString EditorPageSource::inputFenceScript()
{
    // F24 (key code 135) comes from the application after keys it gave the page: the page has
    // taken them when it sees it. It answers with whether it waits for an answer they asked for.
    // Every other key is counted, as the application counts the keys it gives the page: a read of
    // the page tells how many were in (window.__quillmereKeys). An input method's keys (229) are
    // not given as keys.
    return uR"(window.__quillmereKeys = 0;
window.addEventListener('keydown', function (e) {
  if (e.keyCode !== 135) {
    if (e.keyCode !== 229) window.__quillmereKeys += 1;
    return;
  }
  e.preventDefault();
  e.stopImmediatePropagation();
  var fence = window.__quillmereFences = (window.__quillmereFences || 0) + 1;
  // Answered once what the keys set going has run, and the editor has read where a caret key
  // put the caret: it would learn that only when the browser tells it, a moment later, and
  // meanwhile could put the caret back where it had it.
  setTimeout(function () {
    var api = window.editorAPI;
    if (api && api.readCaret) api.readCaret();
    window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.editorBridge
      && window.webkit.messageHandlers.editorBridge.postMessage({ type: 'inputFence', payload: {
        fence: fence, busy: Boolean(api && api.isBusy && api.isBusy()) } });
  }, 0);
}, true);
)"_s;
}

} // namespace quillmere
