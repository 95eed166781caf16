// The sound and subtitle tracks of the real graph: listed from playbin's
// streams and their tags, chosen with current-audio and current-text, and
// subtitles hidden in the overlay. A choice lasts while the medium is open;
// the next medium starts with playbin's own choice and subtitles shown.
#include "platform/media/GstGraph.h"

#include "platform/media/FrameStore.h"
#include "platform/media/SubtitleOverlay.h"
#include "platform/media/SubpictureDecoder.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <gst/tag/tag.h>

namespace platform::media {

namespace {

std::string TagString(const GstTagList* tags, const char* tag) {
    gchar* value = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, tag, &value) || !value) return {};
    std::string text(value);
    g_free(value);
    return text;
}

// "English" for "en" or "eng" when GStreamer knows the code; else the code.
std::string LanguageOf(const GstTagList* tags) {
    std::string code = TagString(tags, GST_TAG_LANGUAGE_CODE);
    if (code.empty()) return TagString(tags, GST_TAG_LANGUAGE_NAME);
    for (char& c : code) c = static_cast<char>(g_ascii_tolower(c));
    const gchar* name = gst_tag_get_language_name(code.c_str());
    return name ? std::string(name) : code;
}

// The address of the decoder bin that feeds a stream pad of playbin: for
// subtitles from a file beside the medium, that file's.
std::string SourceUri(GstPad* streamPad) {
    std::string uri;
    GstPad* peer = streamPad ? gst_pad_get_peer(streamPad) : nullptr;
    if (!peer) return uri;
    if (GstElement* owner = gst_pad_get_parent_element(peer)) {
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(owner), "uri")) {
            gchar* value = nullptr;
            g_object_get(owner, "uri", &value, nullptr);
            if (value) uri = value;
            g_free(value);
        }
        gst_object_unref(owner);
    }
    gst_object_unref(peer);
    return uri;
}

}  // namespace

bool GstGraph::StreamAt(long index, DWORD* group, gint* number) const {
    if (!m_playbin || index < 0) return false;
    gint audio = 0, text = 0;
    g_object_get(m_playbin, "n-audio", &audio, "n-text", &text, nullptr);
    if (index < audio) {
        *group = kStreamGroupAudio;
        *number = static_cast<gint>(index);
        return true;
    }
    if (index < audio + text) {
        *group = kStreamGroupText;
        *number = static_cast<gint>(index) - audio;
        return true;
    }
    return false;
}

HRESULT GstGraph::Count(DWORD* streams) {
    if (!streams) return E_POINTER;
    *streams = 0;
    if (!m_playbin) return VFW_E_NOT_CONNECTED;
    gint audio = 0, text = 0;
    g_object_get(m_playbin, "n-audio", &audio, "n-text", &text, nullptr);
    *streams = static_cast<DWORD>(audio + text);
    return S_OK;
}

HRESULT GstGraph::Info(long index, DWORD* flags, DWORD* group, std::string* language, std::string* name) {
    if (!m_playbin) return VFW_E_NOT_CONNECTED;
    DWORD kind = 0;
    gint number = 0;
    if (!StreamAt(index, &kind, &number)) return E_INVALIDARG;
    const bool audio = kind == kStreamGroupAudio;
    GstTagList* tags = nullptr;
    g_signal_emit_by_name(m_playbin, audio ? "get-audio-tags" : "get-text-tags", number, &tags);
    GstPad* pad = nullptr;
    g_signal_emit_by_name(m_playbin, audio ? "get-audio-pad" : "get-text-pad", number, &pad);
    gint current = -1;
    g_object_get(m_playbin, audio ? "current-audio" : "current-text", &current, nullptr);

    DWORD streamFlags = AMSTREAMSELECTINFO_EXCLUSIVE;
    if (number == current && (audio || m_frames->Subtitles()->Shown())) streamFlags |= AMSTREAMSELECTINFO_ENABLED;
    std::string title = TagString(tags, GST_TAG_TITLE);
    if (!audio && pad) {
        GstCaps* caps = gst_pad_get_current_caps(pad);
        // Pictures are shown only where GStreamer has their decoder.
        if (IsPictureSubtitle(caps) && !CanDecodePictureSubtitle(caps)) streamFlags |= kStreamInfoNotShown;
        if (caps) gst_caps_unref(caps);
        if (!m_subtitleUri.empty() && SourceUri(pad) == m_subtitleUri) title = m_subtitleName;
    }
    if (flags) *flags = streamFlags;
    if (group) *group = kind;
    if (language) *language = LanguageOf(tags);
    if (name) *name = title;
    if (tags) gst_tag_list_unref(tags);
    if (pad) gst_object_unref(pad);
    return S_OK;
}

HRESULT GstGraph::Enable(long index, DWORD flags) {
    if (!m_playbin) return VFW_E_NOT_CONNECTED;
    DWORD kind = 0;
    gint number = 0;
    if (!StreamAt(index, &kind, &number)) return E_INVALIDARG;
    const bool audio = kind == kStreamGroupAudio;
    const bool enable = (flags & AMSTREAMSELECTENABLE_ENABLE) != 0;
    if (audio && !enable) return E_INVALIDARG;
    const char* property = audio ? "current-audio" : "current-text";
    gint current = -1;
    g_object_get(m_playbin, property, &current, nullptr);
    SubtitleOverlay& subtitles = *m_frames->Subtitles();
    if (!enable) {
        // Hiding another track than the one shown changes nothing.
        if (number != current || !subtitles.Shown()) return S_OK;
        subtitles.SetShown(false);
        platform::PostEvent("stream", "text off");
        return S_OK;
    }
    if (!audio) {
        DWORD info = 0;
        Info(index, &info, nullptr, nullptr, nullptr);
        if (info & kStreamInfoNotShown) return VFW_E_UNSUPPORTED_STREAM;
    }
    if (number != current) {
        g_object_set(m_playbin, property, number, nullptr);
        if (!audio) subtitles.Clear();
        // What the sinks hold of the track before is dropped: the new one
        // is heard, or read, from where the medium stands.
        if (!AtEnd()) Seek(QueryPosition());
    }
    if (!audio) subtitles.SetShown(true);
    LOG_DEBUG("media", "%s track %d chosen", audio ? "sound" : "subtitle", number);
    platform::PostEventF("stream", "%s %d", audio ? "audio" : "text", number);
    return S_OK;
}

}  // namespace platform::media
