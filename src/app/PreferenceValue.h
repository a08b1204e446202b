#pragma once

#include <QStringList>
#include <QVariant>

#include <optional>

namespace quillmere {

// Typed reads of stored preference values. Each returns nothing when the value is not of the
// kind asked for, so the caller falls back to its default.
namespace PreferenceValue {

// A JSON boolean, or a number that is exactly 0 or 1.
std::optional<bool> toBool(const QVariant &value);
// A number that converts exactly: 5.0 reads as 5, 5.5 and "5" do not.
std::optional<qint64> toInteger(const QVariant &value);
std::optional<int> toInt(const QVariant &value);
// Any number.
std::optional<double> toNumber(const QVariant &value);
std::optional<QString> toString(const QVariant &value);
// A list whose every element is a string.
std::optional<QStringList> toStringList(const QVariant &value);

} // namespace PreferenceValue
} // namespace quillmere
