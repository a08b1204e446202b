/*
 * Stores the create-issue flag and signals only when its value really changes.
 */
#include "AppCommands.h"

namespace quillmere {

void AppCommands::setShowCreateIssueSheet(bool show)
{
    if (m_showCreateIssueSheet == show)
        return;
    m_showCreateIssueSheet = show;
    emit showCreateIssueSheetChanged();
}

} // namespace quillmere
