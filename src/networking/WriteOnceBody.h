#pragma once

#include <QByteArray>
#include <QIODevice>

namespace quillmere {

// The body of a write as Qt's HTTP layer reads it: a device that cannot be rewound. When a
// connection drops after a request went out, Qt sends the request again by itself once it can
// rewind the body; a write must reach Jira at most once, so here the second send fails instead.
class WriteOnceBody : public QIODevice
{
    Q_OBJECT

public:
    explicit WriteOnceBody(QByteArray data, QObject *parent = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_data.size(); }
    bool reset() override { return false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
};

} // namespace quillmere
