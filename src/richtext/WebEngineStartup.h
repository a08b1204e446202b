#pragma once

namespace quillmere {

// Starts Qt WebEngine for the editor's web views; must run before the application object is
// made. Remote debugging, the way into the page's developer tools, stays off even when the
// environment asks for it.
void startWebEngine();

} // namespace quillmere
