// Where a name handed to the graph points: the one place that decides
// whether a name is a network address or a file, and whether a file can be a
// medium at all.
//
// - An address has a scheme GStreamer can read from followed by "://"
//   ("http://host/clip.mpg"); it is used as given. "file://" addresses are
//   files like any other.
// - Everything else is a file name, relative to the current folder when it
//   does not begin with '/' ("clip:1.mpg" and "-take.mpg" are files).
// - A file must exist and be a regular file (links are followed): a folder, a
//   pipe, a socket or a device is refused at once, before anything opens it,
//   since reading one could block for ever or never end.
// - A file's address is made of its bytes, percent-encoded: names are bytes,
//   and no encoding is assumed.
#pragma once

#include "platform/com/Com.h"

#include <string>

namespace platform::media {

struct MediaLocation {
    HRESULT refusal = S_OK;  // a failure when the name cannot be a medium
    std::string why;         // for the log, when refused
    std::string uri;         // what the pipeline opens
    std::string localPath;   // the file, absolute; empty for an address
    bool network = false;
};

MediaLocation LocateMedium(const std::string& name);

// The "file://" address of an absolute path, every byte outside the
// unreserved set and '/' percent-encoded.
std::string FileUriFromPath(const std::string& absolutePath);

}  // namespace platform::media
