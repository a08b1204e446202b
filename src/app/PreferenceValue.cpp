/*
 * Reads stored QVariants strictly: each function checks the type actually held and returns nullopt
 * where QVariant itself would convert, so the text "12" is no number here. toInt narrows the
 * result of toInteger, while toInteger and toBool fall back on toNumber.
 */
#include "PreferenceValue.h"

#include <cmath>
#include <limits>

namespace quillmere::PreferenceValue {

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<bool> toBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // A stored 0 or 1 counts as a boolean; 2 or 0.5 does not.
    if (const auto number = toNumber(value); number && (*number == 0 || *number == 1))
        return *number == 1;
    return std::nullopt;
}

std::optional<qint64> toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // Above this limit the conversion would wrap: 2^63 would come out negative.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        break;
    }
    // Only a double or float still yields a number here: 3.0 gives 3, 3.5 gives nullopt. NaN fails
    // the trunc comparison because it never equals itself, and infinity fails the size limit.
    const auto number = toNumber(value);
    // 2^63 is exactly representable as a double but not as a qint64.
    if (!number || std::trunc(*number) != *number || std::abs(*number) >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(*number);
}

std::optional<int> toInt(const QVariant &value)
{
    // The range is checked before narrowing, so 3000000000 gives nullopt and not a wrapped int.
    const auto integer = toInteger(value);
    if (!integer || *integer < std::numeric_limits<int>::min() || *integer > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*integer);
}

std::optional<double> toNumber(const QVariant &value)
{
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> toString(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> toStringList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList strings;
    for (const QVariant &element : value.toList()) {
        // One element that is not text rejects the whole list; an empty list is a valid result.
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        strings.append(element.toString());
    }
    return strings;
}

} // namespace quillmere::PreferenceValue
