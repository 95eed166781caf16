// The one place where a failure of the media graph becomes what the user
// reads. The graph says why (its cause travels with its result); the log
// keeps the cause at error level, so it is there at the default level; the
// message keeps its own text and shows the cause where the text has room.
#include "playback/TavrinDoc.h"

#include "platform/afx/MessageBox.h"
#include "platform/afx/Strings.h"
#include "platform/sys/Log.h"
#include "res/Resource.h"

#include <cstdio>
#include <iterator>

namespace {

struct FailureMessage {
    CTavrinDoc::GraphFailure when;
    const char* logForm;  // the medium's name, then the cause
    UINT messageId;
    bool causeShown;      // on a line of its own after the text
};

// The open message has always been the same text, with no place for a
// detail; an error that ends playback says the same and adds the cause.
constexpr FailureMessage kFailureMessages[] = {
    {CTavrinDoc::GraphFailure::Opening, "cannot open \"%s\": %s", IDP_CANT_RENDER, false},
    {CTavrinDoc::GraphFailure::Playing, "playing \"%s\" failed: %s", IDP_CANT_RENDER, true},
};

const FailureMessage& MessageFor(CTavrinDoc::GraphFailure when) {
    for (const FailureMessage& row : kFailureMessages)
        if (row.when == when) return row;
    return kFailureMessages[0];
}

}  // namespace

MediaError CTavrinDoc::GraphError(HRESULT hr) const {
    MediaError error{hr, {}};
    if (CComPtr<IMediaErrorInfo> info = Query<IMediaErrorInfo>(IID_IMediaErrorInfo)) {
        MediaError told;
        if (info->GetFailure(&told) == S_OK && told.hr == hr) error.cause = told.cause;
    }
    if (error.cause.empty()) {
        char code[32];
        std::snprintf(code, sizeof code, "error 0x%08x", static_cast<unsigned>(hr));
        error.cause = code;
    }
    return error;
}

void CTavrinDoc::ReportGraphFailure(GraphFailure when, HRESULT hr) {
    const FailureMessage& message = MessageFor(when);
    const MediaError error = GraphError(hr);
    LOG_ERROR("playback", message.logForm, m_szPath.c_str(), error.cause.c_str());
    std::string text = LoadResourceString(message.messageId);
    if (message.causeShown) text += "\n\n" + error.cause;
    AfxMessageBox(text, MB_OK);
}
