/*
 * Maps a caught exception of whatever type to one line of text for the login screen.
 */
#include "ErrorDescription.h"

#include "AuthConfigurationError.h"
#include "DecodingError.h"
#include "OAuthError.h"
#include "TokenStoreError.h"
#include "TransportError.h"

namespace quillmere {

// The pointer must not be null, since rethrowing a null one is undefined. Handlers are tried from
// top to bottom, so the std::exception one has to stay below the types derived from it, or it
// would take their place.
QString describeError(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const OAuthError &e) {
        return e.userMessage();
    } catch (const AuthConfigurationError &e) {
        return e.userMessage();
    } catch (const TransportError &e) {
        return e.userMessage();
    } catch (const TokenStoreError &e) {
        return e.userMessage();
    } catch (const DecodingError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace quillmere
