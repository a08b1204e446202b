#pragma once

#include <QString>
#include <QVariantMap>

namespace quillmere {

// Where features record anonymous usage events ("status_changed", "issue_created", …).
// The application shell provides the analytics client behind it; features hold it as an
// optional pointer and record nothing without one.
class UsageEventSink
{
public:
    virtual ~UsageEventSink() = default;
    virtual void capture(const QString &event, const QVariantMap &properties = {}) = 0;
};

} // namespace quillmere
