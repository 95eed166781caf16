#include "platform/media/GstSupport.h"

#include "platform/media/DShow.h"
#include "platform/sys/Log.h"

#include <cstdio>
#include <mutex>

namespace platform::media {

namespace {
// The automatic audio output would try a JACK server after the desktop's
// sound server and ALSA; a JACK client may start a server of its own, and a
// server that died leaves a registry behind on which every later connection
// hangs. A player should never wait on that: JACK is only used when the
// system's sound server routes to it.
void KeepJackOutOfAutomaticChoice() {
    GstPluginFeature* jack = gst_registry_lookup_feature(gst_registry_get(), "jackaudiosink");
    if (!jack) return;
    gst_plugin_feature_set_rank(jack, GST_RANK_NONE);
    gst_object_unref(jack);
}
}  // namespace

void EnsureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        KeepJackOutOfAutomaticChoice();
    });
}

namespace {
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
}  // namespace

std::string Utf8FromWide(const wchar_t* text) {
    std::string bytes;
    bool allBytes = true;
    for (const wchar_t* p = text; *p; ++p) {
        if (static_cast<std::uint32_t>(*p) > 0xFF) allBytes = false;
        bytes += static_cast<char>(*p & 0xFF);
    }
    // Units that are all bytes and form valid UTF-8 were widened byte by byte;
    // plain ASCII reads the same either way.
    if (allBytes && g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) return bytes;
    std::string out;
    for (const wchar_t* p = text; *p; ++p) AppendUtf8(out, static_cast<char32_t>(*p));
    return out;
}

std::string UriFromLocation(const std::string& location, bool* isNetwork) {
    *isNetwork = false;
    if (gst_uri_is_valid(location.c_str())) {
        gchar* scheme = gst_uri_get_protocol(location.c_str());
        *isNetwork = g_ascii_strcasecmp(scheme, "file") != 0;
        g_free(scheme);
        return location;
    }
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(location.c_str(), &error);
    if (!uri) {
        LogGstMessage("cannot make an address of the path", error, nullptr);
        g_clear_error(&error);
        return {};
    }
    std::string result(uri);
    g_free(uri);
    return result;
}

HRESULT HresultFromGstError(GQuark domain, int code) {
    if (domain == GST_RESOURCE_ERROR) {
        switch (code) {
        case GST_RESOURCE_ERROR_NOT_FOUND:
        case GST_RESOURCE_ERROR_OPEN_READ:
        case GST_RESOURCE_ERROR_OPEN_READ_WRITE:
        case GST_RESOURCE_ERROR_READ:
            return VFW_E_NOT_FOUND;
        default:
            return VFW_E_CANNOT_RENDER;
        }
    }
    if (domain == GST_STREAM_ERROR) {
        switch (code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
            return VFW_E_UNSUPPORTED_STREAM;
        default:
            return VFW_E_CANNOT_RENDER;
        }
    }
    if (domain == GST_CORE_ERROR && code == GST_CORE_ERROR_MISSING_PLUGIN) return VFW_E_UNSUPPORTED_STREAM;
    return VFW_E_CANNOT_RENDER;
}

void LogGstMessage(const char* what, const GError* error, const gchar* debug) {
    LOG_WARNING("media", "%s: %s%s%s", what, error ? error->message : "(no detail)", debug ? " | " : "",
                debug ? debug : "");
}

}  // namespace platform::media
