#pragma once

#include "FileBody.h"
#include "LocalFileError.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QIODevice>

#include <deque>
#include <memory>
#include <optional>

namespace quillmere {

// A FileBody as Qt's HTTP layer reads it: a stream that cannot be rewound (a write goes out at
// most once), whose file is read on a worker thread a few chunks ahead of the network, so that
// neither the window waits for the disk nor more than readAhead bytes of the file sit in memory.
// A file that cannot be read, or whose size or time differs from the chosen one, before or after
// its last byte is read, stops the stream before its end and emits failed() once.
class FileBodyStream : public QIODevice
{
    Q_OBJECT

public:
    static constexpr qint64 chunkSize = 256 * 1024;
    static constexpr qint64 readAhead = 4 * chunkSize;

    explicit FileBodyStream(FileBody body, QObject *parent = nullptr);
    ~FileBodyStream() override;

    bool isSequential() const override { return true; }
    // Qt's HTTP layer takes the end of the stream for the end of the body: only after the tail.
    bool atEnd() const override;
    qint64 bytesAvailable() const override { return m_buffered; }
    const std::optional<LocalFileError> &failure() const { return m_failure; }

signals:
    void failed();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    struct Reader;
    struct Chunk
    {
        QByteArray bytes;
        std::optional<LocalFileError> failure;
    };

    void append(const QByteArray &bytes);
    void readNextChunk();
    void takeChunk();

    FileBody m_body;
    std::shared_ptr<Reader> m_reader;
    QFutureWatcher<Chunk> m_reading;
    bool m_readInFlight = false;
    qint64 m_fileLeft; // bytes of the file not yet asked of the reader
    bool m_tailQueued = false; // the file is read whole
    std::deque<QByteArray> m_chunks; // read and not yet taken
    qint64 m_frontOffset = 0; // taken of the first chunk
    qint64 m_buffered = 0;
    std::optional<LocalFileError> m_failure;
};

} // namespace quillmere
