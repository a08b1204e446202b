#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>

namespace quillmere {

// Sleeps for `delay`, or until `owner` ends, whichever comes first: a wait of an object's own
// that is not left suspended, and leaked, when the object goes before it is over. At the owner's
// end it resumes from the owner's ~QObject, where a QPointer to the owner already reads null.
QCoro::Task<> sleepWhileAlive(QObject *owner, std::chrono::milliseconds delay);

} // namespace quillmere
