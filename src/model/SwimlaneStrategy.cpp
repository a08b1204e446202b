/*
 * Converts lane groupings to and from the strings that stand for them in JSON. Both directions
 * search the one table rawValues, so what toJsonValue writes, decode reads back as the same
 * strategy.
 */
#include "SwimlaneStrategy.h"

#include <array>
#include <utility>

namespace quillmere {

namespace {

// In declaration order, which is also the order of matching.
constexpr std::array<std::pair<SwimlaneStrategy, const char *>, 6> rawValues {{
    {SwimlaneStrategy::None, "none"},
    {SwimlaneStrategy::Epic, "epic"},
    {SwimlaneStrategy::Assignee, "assignee"},
    {SwimlaneStrategy::ParentChild, "parentChild"},
    {SwimlaneStrategy::Story, "story"},
    {SwimlaneStrategy::Custom, "custom"},
}};

} // namespace

QString rawValue(SwimlaneStrategy strategy)
{
    for (const auto &[candidate, raw] : rawValues) {
        if (candidate == strategy)
            return QLatin1StringView(raw);
    }
    // Reaching this is undefined behaviour, and only a value without a row in rawValues does. A
    // new enumerator therefore needs its row, for qHash too, which goes through this function.
    Q_UNREACHABLE();
}

std::optional<SwimlaneStrategy> swimlaneStrategyFromRawValue(const QString &raw)
{
    for (const auto &[strategy, candidate] : rawValues) {
        if (raw == QLatin1StringView(candidate))
            return strategy;
    }
    return std::nullopt;
}

QJsonValue toJsonValue(SwimlaneStrategy strategy)
{
    return rawValue(strategy);
}

SwimlaneStrategy JsonCoding<SwimlaneStrategy>::decode(const JsonReader &json)
{
    const QString raw = json.toString();
    const std::optional<SwimlaneStrategy> strategy = swimlaneStrategyFromRawValue(raw);
    // fail() has to leave by an exception, since the strategy is dereferenced unchecked after this
    // block.
    if (!strategy) {
        json.fail(DecodingError::Kind::DataCorrupted,
                  QStringLiteral("Cannot initialize SwimlaneStrategy from invalid String value %1").arg(raw));
    }
    return *strategy;
}

} // namespace quillmere
