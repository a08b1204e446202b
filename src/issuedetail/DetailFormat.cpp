/*
 * Lets QML call the formatting functions of the namespace, which do the work, and turns their
 * results into types QML can read. It keeps no state, so each answer depends on the arguments and
 * on the default locale and time zone.
 */
#include "DetailFormat.h"

#include "DetailFormatting.h"

namespace quillmere {

DetailFormat::DetailFormat(QObject *parent)
    : QObject(parent)
{
}

QString DetailFormat::statusCategoryColorName(const QVariantMap &status) const
{
    // The qualifier is needed: the bare name would find this method itself.
    return quillmere::statusCategoryColorName(status);
}

QString DetailFormat::formatTimestamp(const QString &text) const
{
    return quillmere::formatTimestamp(text);
}

QString DetailFormat::formatDueDate(const QString &text) const
{
    return quillmere::formatDueDate(text);
}

QString DetailFormat::storyPointsText(double points) const
{
    return quillmere::storyPointsText(points);
}

QVariantList DetailFormat::fixVersionsValue(const QStringList &versionIds) const
{
    return quillmere::fixVersionsValue(versionIds);
}

QVariantMap DetailFormat::addLabel(const QStringList &labels, const QString &input) const
{
    const LabelAddition addition = quillmere::addLabel(labels, input);
    // A blank or duplicate label also comes back with an empty refusal, its input kept and the
    // labels unchanged.
    return {{QStringLiteral("labels"), addition.labels},
            {QStringLiteral("input"), addition.input},
            {QStringLiteral("refusal"), addition.error}};
}

QStringList DetailFormat::removeLabel(const QStringList &labels, const QString &label) const
{
    QStringList kept = labels;
    kept.removeAll(label);
    return kept;
}

} // namespace quillmere
