#pragma once

#include "AppSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQmlIntegration>

namespace quillmere {

// The saved column order first, as far as the board has those columns; then the board's other
// columns in its own order. With no saved order, the board's order.
QStringList orderedColumnNames(const QStringList &columnOrder, const QStringList &availableColumnNames);

// The board tab's column list: the loaded board's columns in the order the board shows them.
// A move stores the whole list as the board's order; every other board keeps its own.
class ColumnOrderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(quillmere::AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(QStringList orderedColumnNames READ orderedColumnNames NOTIFY orderChanged)
    Q_PROPERTY(bool hasSavedOrder READ hasSavedOrder NOTIFY orderChanged)

public:
    explicit ColumnOrderModel(QObject *parent = nullptr);

    AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    QStringList orderedColumnNames() const;
    bool hasSavedOrder() const;

    // Moves the name at `from` to `to` (both positions in the list as shown) and saves the order.
    Q_INVOKABLE void move(int from, int to);
    // Forgets the board's saved order.
    Q_INVOKABLE void resetOrder();

signals:
    void settingsChanged();
    void orderChanged();

private:
    QPointer<AppSettings> m_settings;
};

} // namespace quillmere
