/*
 * Defines the logging categories under the names that filter rules match.
 */
#include "RichTextLog.h"

namespace quillmere {

Q_LOGGING_CATEGORY(lcRichText, "com.quillmere.richtext")
Q_LOGGING_CATEGORY(lcTipTapEditor, "com.quillmere.tiptap-editor")

} // namespace quillmere
