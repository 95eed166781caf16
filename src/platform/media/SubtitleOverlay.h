// Subtitles drawn by the player over its own pictures. The text comes in as
// cues with their times; each cue is rendered once, white with a black
// outline, at the size of the picture it goes on (the picture is at the
// screen's pixels, so the text is as sharp as the screen), and kept as an
// image; every picture that falls within a cue's time only blends that
// image's rectangle in. A picture subtitle's cue brings its image and its
// place on the video's frame; it is scaled once to the picture's size, the
// same way. No GStreamer here: the text sink hands cues in
// (SubtitleSink.h), the frame store hands pictures in (FrameStore.h).
//
// Cues are kept in their stream's time (the medium's position, which a seek
// does not change), so a cue met once is still known after a seek back;
// pictures come with the pipeline's running time, the one clock that both
// streams are synchronised by, and the subtitle stream's own segment maps
// that onto its stream time (SubtitleTimeline). Times are in nanoseconds.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform::media {

// Running time to the subtitle stream's time, after its latest segment.
struct SubtitleTimeline {
    std::int64_t base = 0;  // the running time at which the segment starts
    std::int64_t time = 0;  // the stream time at which it starts
    double scale = 1.0;     // stream time per running time (the rates)
    // Negative for a negative running time.
    std::int64_t StreamTime(std::int64_t running) const;
    bool operator==(const SubtitleTimeline&) const = default;
};

struct SubtitleCue {
    std::int64_t start = 0;
    std::int64_t end = -1;  // negative: not given (until the next cue, at most kOpenCueNs)
    std::string text;       // UTF-8
    bool markup = false;    // Pango markup (<i>, <b>, <u>, <s>, <span foreground=...>, entities)
    // A picture subtitle instead of text: ARGB32 (straight or premultiplied
    // alpha) and its place, as shares of the video frame's width and height.
    // A cue with neither text nor picture only ends the one before it.
    QImage picture;
    QRectF area;
};

// A cue without an end stands until the next begins, and no longer than this.
constexpr std::int64_t kOpenCueNs = 5'000'000'000;
// At most this many cues are kept ahead (a whole film's file is read at once).
constexpr std::size_t kMaxCues = 20000;

// One piece of a line of text with its style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor colour = Qt::white;
    bool operator==(const TextRun&) const = default;
};
using TextLine = std::vector<TextRun>;

// The lines of a cue: markup is read for its styles and entities (an unknown
// tag is dropped, text never lost); plain text is taken as it is. Line
// breaks end lines; runs of one style are merged.
std::vector<TextLine> ParseCueText(const std::string& text, bool markup);
// The cue's words without styles, lines joined by " / " (for the event stream).
std::string PlainCueText(const std::string& text, bool markup);

// The cue's lines drawn for a picture of this size: centred, wrapped to 90 %
// of its width, in a face as high as 5.5 % of its height (at least 10
// pixels), white on a black outline, on a transparent premultiplied image
// just large enough. Null for a cue without visible text.
QImage RenderCue(const std::vector<TextLine>& lines, const QSize& picture);

// Where a picture subtitle's area lands on a picture of this size, and its
// image scaled to fill that place (premultiplied; null for an empty place).
QRect PlaceOnPicture(const QRectF& area, const QSize& picture);
QImage RenderPictureCue(const QImage& subpicture, const QRect& place);

// Pixels of a picture as they were before a cue was drawn over them.
struct PicturePatch {
    QPoint at;
    QImage pixels;
};

class SubtitleOverlay {
public:
    SubtitleOverlay() = default;
    SubtitleOverlay(const SubtitleOverlay&) = delete;
    SubtitleOverlay& operator=(const SubtitleOverlay&) = delete;

    // Any thread: a cue of the stream, in its stream time; the stream's
    // latest segment; another track (every cue is dropped).
    void Add(SubtitleCue cue);
    void SetTimeline(const SubtitleTimeline& timeline);
    void Clear();
    // Any thread: whether subtitles are shown at all. A new medium shows them.
    void SetShown(bool shown);
    bool Shown() const;
    // Forgets everything of the medium, its cues and whether they are shown.
    void Reset();

    // The thread that made the picture: blends in the cues due at its
    // running time (negative: none is), text bottom centre, pictures where
    // their area says. Returns whether any
    // was drawn; `under`, when given, receives what the cues covered.
    // A picture that cannot be painted on (not 32-bit) is left alone.
    bool DrawOver(QImage& picture, std::int64_t runningTime, std::vector<PicturePatch>* under = nullptr);

    // Called after a cue came, the cues were dropped or shown changed, when
    // that alters what the last picture drawn over should show (a paused
    // picture, which no newer one replaces). From the thread of the change,
    // with no lock of the overlay held.
    void SetChangeListener(std::function<void()> listener);

    // Whether a picture at this running time gets any cue drawn over it.
    bool AnyDue(std::int64_t runningTime) const;

    // What is due at a stream time: the texts of the cues, in the order drawn.
    std::vector<std::string> DueAt(std::int64_t streamTime) const;

private:
    struct Entry {
        std::uint64_t id = 0;
        SubtitleCue cue;
        std::vector<TextLine> lines;
    };
    struct Rendered {
        std::uint64_t id = 0;
        QSize picture;
        QImage image;
    };

    // With the lock held.
    std::vector<const Entry*> DueLocked(std::int64_t streamTime) const;
    std::vector<std::uint64_t> DueIdsLocked(std::int64_t runningTime) const;
    void NotifyIfStale(std::unique_lock<std::mutex>& lock);
    void Report(const std::vector<const Entry*>& due);

    mutable std::mutex m_lock;
    std::vector<Entry> m_cues;  // by start
    std::int64_t m_longest = 0;  // the longest cue's length: how far back a due cue can start
    std::uint64_t m_nextId = 1;
    bool m_shown = true;
    SubtitleTimeline m_timeline;
    std::vector<Rendered> m_rendered;  // of the cues drawn last
    std::int64_t m_lastTime = -1;      // the running time of the last picture drawn over
    std::vector<std::uint64_t> m_lastDrawn;
    std::function<void()> m_listener;
};

}  // namespace platform::media
