/*
 * Serves bytes held in memory through QIODevice, open for reading from construction on.
 */
#include "WriteOnceBody.h"

#include <cstring>

namespace quillmere {

WriteOnceBody::WriteOnceBody(QByteArray data, QObject *parent)
    : QIODevice(parent)
    , m_data(std::move(data))
{
    open(QIODevice::ReadOnly);
}

qint64 WriteOnceBody::readData(char *data, qint64 maxSize)
{
    // The count is cut to what is left: at position 90 of 100, a request for 64 gets 10.
    const qint64 count = std::min(maxSize, m_data.size() - pos());
    if (count <= 0)
        return 0;
    std::memcpy(data, m_data.constData() + pos(), size_t(count));
    return count;
}

} // namespace quillmere
