#pragma once

#include "ADFBlockModel.h"
#include "ADFRendering.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQmlIntegration>

namespace quillmere {

// The top-level blocks of a document as rows of a list, for a view that makes them in its own
// time: rows are added by growFor() a few milliseconds' worth at a time, and only up to
// `shownLimit`, the first page of the document until the reader asks for more. A huge
// description so neither stops the window nor fills the memory with views nobody reads.
// A changed document updates the rows already made in place; a row whose block is of another
// kind now is made anew.
class ADFBlockListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The document's ADF JSON, or the document itself as a SharedADFDocument, or null.
    Q_PROPERTY(QVariant document READ document WRITE setDocument NOTIFY documentChanged)
    // The rows made so far.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The document's top-level blocks; one for a document that cannot be read.
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    // How many blocks are to be shown: whole pages from the top.
    Q_PROPERTY(int shownLimit READ shownLimit NOTIFY shownLimitChanged)

public:
    enum Role { NodeRole = Qt::UserRole + 1 }; // the block map of one top-level node
    Q_ENUM(Role)

    // A page ends after this many blocks or this much text, whichever comes first.
    static constexpr int pageBlocks = 200;
    static constexpr qsizetype pageCharacters = 100000;

    explicit ADFBlockListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QVariant &document() const { return m_documentJson; }
    void setDocument(const QVariant &document);
    int count() const { return int(m_rows.size()); }
    int total() const;
    int shownLimit() const { return m_shownLimit; }

    // Adds rows, one at a time, until `milliseconds` have passed or `shownLimit` rows are made;
    // at least one when any is missing. A view makes each row's item as it is added.
    Q_INVOKABLE void growFor(int milliseconds);
    // Raises the limit by a page.
    Q_INVOKABLE void showMore();

signals:
    void documentChanged();
    void countChanged();
    void totalChanged();
    void shownLimitChanged();

private:
    QVariantMap block(int index, const ADFBlockModel &builder) const;
    // Where the page that starts at block `from` ends.
    int pageEnd(int from) const;
    void setShownLimit(int limit);

    ADFRendering m_rendering;
    // The document as given, then as read: m_read goes first (see SharedADFDocument).
    QVariant m_documentJson;
    ADFRendering::ReadDocument m_read;
    QList<QVariantMap> m_rows;
    int m_shownLimit = 0;
};

} // namespace quillmere
