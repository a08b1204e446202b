#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace quillmere {

// Keeps what an input method makes of the keys in its place among them. The windowing system
// hands each key it reads to the input method at once but queues the keys for later: on a busy
// machine, which reads several keys before it delivers them, a letter composed of a dead key and
// the key after it would overtake the keys typed before it and go where the focus was before
// them, and a dead key typed right after a click into an editor would be judged by the focus
// before the click, and lose its accent. Here the keys and clicks read before go first: before
// the input method is given a key, and before what it sends is delivered, which then goes where
// they leave the focus.
class InputMethodOrder : public QObject, public QAbstractNativeEventFilter
{
public:
    // Keeps the order for the whole application, from the first call on.
    static void install();

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override;

private:
    using QObject::QObject;

    bool m_delivering = false;
};

} // namespace quillmere
