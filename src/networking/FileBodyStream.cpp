/*
 * Streams a request body made of a head, a file and a tail without loading the whole file up
 * front. Reader reads one chunk at a time on a worker thread; takeChunk queues it, and readData
 * copies from the queue and starts the next read once there is room. The tail is queued after the
 * last file bytes, and m_tailQueued then marks that nothing more will come. A failure stops
 * further reads and is signalled by failed().
 */
#include "FileBodyStream.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>

namespace quillmere {

// The file, opened by its first read; lives on after the stream while a read is under way.
struct FileBodyStream::Reader
{
    explicit Reader(LocalFile chosenFile)
        : chosen(std::move(chosenFile))
    {
    }

    LocalFile chosen;
    std::optional<QFile> file;

    // Runs on a worker thread. Only one read is under way at a time, so the open file needs no
    // lock.
    Chunk read(qint64 count, bool last)
    {
        Chunk chunk;
        if (!file) {
            file.emplace(chosen.path);
            if (!file->open(QIODevice::ReadOnly)) {
                chunk.failure = LocalFileError::unreadable(chosen.name(), file->errorString());
                return chunk;
            }
            if (!chosen.isUnchanged()) {
                chunk.failure = LocalFileError::changed(chosen.name());
                return chunk;
            }
        }
        chunk.bytes = file->read(count);
        if (file->error() != QFileDevice::NoError)
            chunk.failure = LocalFileError::unreadable(chosen.name(), file->errorString());
        // Shorter than chosen, or written to while it was read: not the file the user chose.
        else if (chunk.bytes.size() != count || (last && !chosen.isUnchanged()))
            chunk.failure = LocalFileError::changed(chosen.name());
        return chunk;
    }
};

FileBodyStream::FileBodyStream(FileBody body, QObject *parent)
    : QIODevice(parent)
    , m_body(std::move(body))
    , m_reader(std::make_shared<Reader>(m_body.file))
    , m_fileLeft(m_body.file.size)
{
    connect(&m_reading, &QFutureWatcherBase::finished, this, &FileBodyStream::takeChunk);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    append(m_body.head);
    // The first read also looks at the file, an empty one too.
    readNextChunk();
}

FileBodyStream::~FileBodyStream() = default;

bool FileBodyStream::atEnd() const
{
    return m_tailQueued && m_buffered == 0;
}

qint64 FileBodyStream::readData(char *data, qint64 maxSize)
{
    // A failed stream stays short of its end; the request is aborted, never completed.
    if (m_failure)
        return 0;
    // 0 means that nothing has arrived yet, -1 that the body is over.
    if (m_buffered == 0)
        return m_tailQueued ? -1 : 0;
    qint64 copied = 0;
    while (copied < maxSize && !m_chunks.empty()) {
        const QByteArray &front = m_chunks.front();
        // Limited by both sides: with 10 bytes wanted and 6 left in the front chunk, 6 are copied
        // and the loop takes the other 4 from the next chunk.
        const qint64 count = std::min(maxSize - copied, front.size() - m_frontOffset);
        std::memcpy(data + copied, front.constData() + m_frontOffset, size_t(count));
        copied += count;
        m_frontOffset += count;
        if (m_frontOffset == front.size()) {
            m_chunks.pop_front();
            m_frontOffset = 0;
        }
    }
    m_buffered -= copied;
    readNextChunk();
    return copied;
}

void FileBodyStream::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_chunks.push_back(bytes);
    m_buffered += bytes.size();
}

void FileBodyStream::readNextChunk()
{
    if (m_failure || m_readInFlight || m_tailQueued || m_buffered >= readAhead)
        return;
    const qint64 count = std::min(chunkSize, m_fileLeft);
    // Counted down when the read starts, so 0 marks the last read both for the capture below and
    // for takeChunk. With 10 bytes left and a chunkSize of 4, the reads would take 4, 4 and 2.
    m_fileLeft -= count;
    m_readInFlight = true;
    m_reading.setFuture(QtConcurrent::run(
        [reader = m_reader, count, last = m_fileLeft == 0] { return reader->read(count, last); }));
}

void FileBodyStream::takeChunk()
{
    m_readInFlight = false;
    Chunk chunk = m_reading.result();
    if (chunk.failure) {
        m_failure = std::move(chunk.failure);
        emit failed();
        return;
    }
    append(chunk.bytes);
    // No read is under way here, so 0 left means that the file's last bytes were just queued and
    // the tail may follow. An empty file gets here with its first read, of 0 bytes.
    if (m_fileLeft == 0) {
        append(m_body.tail);
        m_tailQueued = true;
    }
    readNextChunk();
    emit readyRead();
}

} // namespace quillmere
