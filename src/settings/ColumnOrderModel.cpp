/*
 * Presents a board's columns in the saved order and stores changes to it. The model keeps no list
 * of its own: each read merges the saved and the available names from the settings, and the
 * settings' change signals are passed on as orderChanged.
 */
#include "ColumnOrderModel.h"

#include "AppSettings.h"

namespace quillmere {

QStringList orderedColumnNames(const QStringList &columnOrder, const QStringList &availableColumnNames)
{
    if (columnOrder.isEmpty())
        return availableColumnNames;
    QStringList names;
    for (const QString &name : columnOrder) {
        // With "Done", "Gone", "Done" saved and "To Do", "Done" on the board, this loop yields
        // "Done" and the next one adds "To Do".
        if (availableColumnNames.contains(name) && !names.contains(name))
            names.append(name);
    }
    for (const QString &name : availableColumnNames) {
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

ColumnOrderModel::ColumnOrderModel(QObject *parent)
    : QObject(parent)
{
}

void ColumnOrderModel::setSettings(AppSettings *settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &AppSettings::columnOrderChanged, this, &ColumnOrderModel::orderChanged);
        connect(m_settings, &AppSettings::availableColumnNamesChanged, this, &ColumnOrderModel::orderChanged);
    }
    emit settingsChanged();
    emit orderChanged();
}

QStringList ColumnOrderModel::orderedColumnNames() const
{
    if (!m_settings)
        return {};
    return quillmere::orderedColumnNames(m_settings->columnOrder(), m_settings->availableColumnNames());
}

bool ColumnOrderModel::hasSavedOrder() const
{
    return m_settings && !m_settings->columnOrder().isEmpty();
}

void ColumnOrderModel::move(int from, int to)
{
    QStringList names = orderedColumnNames();
    // Without settings the list is empty and every position fails here, so m_settings is not null
    // below.
    if (from < 0 || from >= names.size() || to < 0 || to >= names.size())
        return;
    names.move(from, to);
    m_settings->setColumnOrder(names);
}

void ColumnOrderModel::resetOrder()
{
    // An empty list counts as no saved order.
    if (m_settings)
        m_settings->setColumnOrder({});
}

} // namespace quillmere
