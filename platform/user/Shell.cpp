// The desktop's launcher through GIO: the address goes to the default handler of its
// scheme as a single argument.
#include "Shell.h"

#include <gio/gio.h>

#include "../rtl/Strings.h"

namespace tarvex {
namespace {

bool LaunchDefault(const WideString& Url) {
    const std::string uri = WideToUtf8(Url);
    GError* error = nullptr;
    const gboolean ok = g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error);
    if (error) g_error_free(error);
    return ok != FALSE;
}

TUrlOpener& Opener() {
    static TUrlOpener o;
    return o;
}

}  // namespace

bool OpenUrl(const WideString& Url) {
    if (Url.empty()) return false;
    if (TUrlOpener& o = Opener()) return o(Url);
    return LaunchDefault(Url);
}

TUrlOpener SetUrlOpener(TUrlOpener Opener) {
    TUrlOpener old = std::move(::tarvex::Opener());
    ::tarvex::Opener() = std::move(Opener);
    return old;
}

}  // namespace tarvex
