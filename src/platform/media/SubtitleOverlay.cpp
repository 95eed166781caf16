/*
 * Turns subtitle cues, text or pictures, into images and paints those due over a video picture.
 * Add parses a cue's text once and keeps the cues sorted by start; DrawOver maps the picture's
 * running time to stream time, finds the due cues, renders those not cached for this size and
 * paints them. m_lock guards the cues, the timeline, the cache and the record of what was last
 * drawn, while rendering and painting run outside it. Add, Clear, SetShown and SetTimeline check
 * that record through NotifyIfStale, so that the listener hears when the last picture no longer
 * shows the right cues.
 */
#include "platform/media/SubtitleOverlay.h"

#include "platform/sys/Events.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace platform::media {

namespace {

// Share of the picture's height: the face's height and the bottom margin.
constexpr double kFaceShare = 0.055;
constexpr double kMarginShare = 0.05;
// Rows break at this share of the picture's width: 1728 pixels of 1920.
constexpr double kWidthShare = 0.9;
// In pixels; it takes over on small pictures, as at 120 lines, where the share alone would give 7.
constexpr int kSmallestFace = 10;
constexpr const char* kFace = "DejaVu Sans";

// Changes byte for byte, so a position found in the result is valid in the original too; Attribute
// relies on this.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Appends nothing for zero or for a code beyond Unicode's last. Otherwise the lead byte carries
// the top bits and each byte after it six more: 0xE9 becomes C3 A9, 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned long code) {
    if (code == 0 || code > 0x10FFFF) return;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// "&amp;" and its kin at text[at]; the length read and what it stands for,
// or nothing when it is no entity (the ampersand then stays as it is).
std::optional<std::pair<std::size_t, std::string>> ReadEntity(const std::string& text, std::size_t at) {
    const std::size_t end = text.find(';', at);
    // A name has at most nine characters; without the limit a lone ampersand would pair up with a
    // semicolon much later in the text.
    if (end == std::string::npos || end - at > 10) return std::nullopt;
    const std::string name = text.substr(at + 1, end - at - 1);
    static const std::pair<const char*, const char*> kNamed[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    for (const auto& [entity, value] : kNamed)
        if (name == entity) return std::make_pair(end - at + 1, std::string(value));
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        char* stop = nullptr;
        const char* digits = name.c_str() + (hex ? 2 : 1);
        const unsigned long code = std::strtoul(digits, &stop, hex ? 16 : 10);
        // The digits must reach up to the semicolon and there must be at least one, so "&#x;" and
        // "&#12z;" stay as text. "&#0;" is read as an entity with an empty value and so vanishes.
        if (stop && *stop == '\0' && stop != digits) {
            std::string value;
            AppendUtf8(value, code);
            return std::make_pair(end - at + 1, value);
        }
    }
    return std::nullopt;
}

// The value of attribute `name` in a tag's text ("span foreground='red'").
std::string Attribute(const std::string& tag, const char* name) {
    // The search runs on the lowered copy, but the value is cut from the tag itself and keeps its
    // case. An absent attribute and an empty one both give an empty string.
    const std::string lower = Lower(tag);
    const std::string key = std::string(name) + "=";
    std::size_t at = 0;
    while ((at = lower.find(key, at)) != std::string::npos) {
        // A match inside a longer name does not count: "color=" within "bgcolor=" is passed over
        // and the search goes on behind it.
        if (at > 0 && !std::isspace(static_cast<unsigned char>(lower[at - 1]))) {
            at += key.size();
            continue;
        }
        std::size_t begin = at + key.size();
        if (begin >= tag.size()) return {};
        const char quote = tag[begin];
        if (quote == '"' || quote == '\'') {
            // Without a closing quote the value runs to the end of the tag.
            const std::size_t close = tag.find(quote, begin + 1);
            return tag.substr(begin + 1, close == std::string::npos ? std::string::npos : close - begin - 1);
        }
        std::size_t close = begin;
        while (close < tag.size() && !std::isspace(static_cast<unsigned char>(tag[close]))) ++close;
        return tag.substr(begin, close - begin);
    }
    return {};
}

// One level of the stack of open elements. The run holds the whole style in force at that level,
// not just the tag's own change, and its text stays empty.
struct Style {
    std::string tag;  // the element that opened it
    TextRun run;
};

// A style opened by a tag: the one before with the tag's changes.
TextRun Opened(const TextRun& before, const std::string& name, const std::string& tag) {
    // Changes only add to the style: a weight of "normal" inside a bold element leaves it bold. An
    // unknown element yields the style before it unchanged.
    TextRun run = before;
    run.text.clear();
    if (name == "b") run.bold = true;
    if (name == "i") run.italic = true;
    if (name == "u") run.underline = true;
    if (name == "s") run.strike = true;
    if (name == "span" || name == "font") {
        for (const char* key : {"foreground", "fgcolor", "color"}) {
            const std::string value = Attribute(tag, key);
            if (value.empty()) continue;
            const QColor colour(QString::fromStdString(value));
            if (colour.isValid()) run.colour = colour;
            // The first attribute with a value decides, even when it names no valid colour; the
            // colour from before then stays.
            break;
        }
        const std::string weight = Lower(Attribute(tag, "weight"));
        if (weight == "bold" || weight == "heavy" || weight == "ultrabold" || weight == "semibold") run.bold = true;
        if (Lower(Attribute(tag, "style")) == "italic") run.italic = true;
        const std::string underline = Lower(Attribute(tag, "underline"));
        if (!underline.empty() && underline != "none") run.underline = true;
        if (Lower(Attribute(tag, "strikethrough")) == "true") run.strike = true;
    }
    return run;
}

// Adds text to the last line, which must exist. Text in the same style as the run before it joins
// that run, so "a<b></b>c" ends up as the single run "ac".
void Append(std::vector<TextLine>& lines, const TextRun& style, const std::string& text) {
    if (text.empty()) return;
    TextLine& line = lines.back();
    if (!line.empty()) {
        TextRun last = line.back();
        // With the texts made equal, the comparison comes down to the style.
        last.text = style.text;
        if (last == style) {
            line.back().text += text;
            return;
        }
    }
    TextRun run = style;
    run.text = text;
    line.push_back(run);
}

// Only the ends are trimmed; a blank line between two others keeps its place. A cue of nothing but
// blanks ends up with no lines, which DueLocked takes as nothing to show.
void DropEmptyEnds(std::vector<TextLine>& lines) {
    const auto blank = [](const TextLine& line) {
        for (const TextRun& run : line)
            if (run.text.find_first_not_of(" \t") != std::string::npos) return false;
        return true;
    };
    while (!lines.empty() && blank(lines.back())) lines.pop_back();
    while (!lines.empty() && blank(lines.front())) lines.erase(lines.begin());
}

QFont FontOf(const TextRun& run, int pixels) {
    QFont font(kFace);
    font.setStyleHint(QFont::SansSerif);
    // Set in pixels rather than points, so the size follows the picture and not the screen's
    // resolution.
    font.setPixelSize(pixels);
    font.setBold(run.bold);
    font.setItalic(run.italic);
    font.setUnderline(run.underline);
    font.setStrikeOut(run.strike);
    return font;
}

// One word (or a run's part of one) as laid out.
struct Piece {
    QString text;
    QFont font;
    QColor colour;
    qreal x = 0;
    qreal width = 0;
    // False when a style change splits a word, as in "un<i>do</i>": the two pieces must then stay
    // together.
    bool spaceBefore = false;
};
struct Row {
    std::vector<Piece> pieces;
    qreal width = 0;
};

// Words of the lines, each row as wide as `limit` allows (a longer word
// stands alone on its row).
std::vector<Row> LayOut(const std::vector<TextLine>& lines, int pixels, qreal limit) {
    std::vector<Row> rows;
    for (const TextLine& line : lines) {
        // Even a line without words gets a row, so a blank line inside a cue keeps its height.
        rows.emplace_back();
        // Carried from run to run, since the space between two words may belong to either one's
        // run.
        bool space = false;
        for (const TextRun& run : line) {
            const QFont font = FontOf(run, pixels);
            const QFontMetricsF metrics(font);
            const qreal spaceWidth = metrics.horizontalAdvance(QLatin1Char(' '));
            const QString text = QString::fromStdString(run.text);
            qsizetype at = 0;
            // The pass at the very end finds an empty word and moves past it, which ends the loop
            // for empty text as well.
            while (at <= text.size()) {
                qsizetype next = text.indexOf(QLatin1Char(' '), at);
                if (next < 0) next = text.size();
                const QString word = text.mid(at, next - at);
                if (!word.isEmpty()) {
                    Piece piece{word, font, run.colour, 0, metrics.horizontalAdvance(word), space};
                    Row* row = &rows.back();
                    const qreal gap = piece.spaceBefore && !row->pieces.empty() ? spaceWidth : 0;
                    // A row breaks only where a space was. With a limit of 100, a row of 80, a
                    // space of 5 and a word of 20 make 105, so the word starts a new row; a piece
                    // joined to the one before stays even beyond the limit.
                    if (!row->pieces.empty() && piece.spaceBefore && row->width + gap + piece.width > limit) {
                        rows.emplace_back();
                        row = &rows.back();
                    }
                    piece.x = row->width + (row->pieces.empty() ? 0 : gap);
                    row->width = piece.x + piece.width;
                    row->pieces.push_back(piece);
                    space = false;
                }
                // Several spaces in a row count as one, and those at the start of a row take no
                // width.
                if (next < text.size()) space = true;
                at = next + 1;
            }
        }
    }
    return rows;
}

}  // namespace

// Walks the text once, gathering characters in pending and flushing them whenever the line or the
// style changes. Without markup only line ends are treated specially, and '<' and '&' are ordinary
// text.
std::vector<TextLine> ParseCueText(const std::string& text, bool markup) {
    std::vector<TextLine> lines(1);
    // The bottom entry is the plain style. End tags never remove it, so styles.back() is always
    // valid.
    std::vector<Style> styles{{std::string(), TextRun{}}};
    std::string pending;
    const auto flush = [&] {
        Append(lines, styles.back().run, pending);
        pending.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Lines ending in "\r\n" thus break once, at the '\n'.
        if (c == '\r') continue;
        if (c == '\n') {
            flush();
            lines.emplace_back();
            continue;
        }
        if (markup && c == '<') {
            const std::size_t close = text.find('>', i);
            // With no '>' anywhere after it, a '<' is plain text.
            if (close == std::string::npos) {
                pending += c;
                continue;
            }
            // What was gathered so far belongs to the style before this tag.
            flush();
            const std::string tag = text.substr(i + 1, close - i - 1);
            i = close;
            const bool closing = !tag.empty() && tag[0] == '/';
            std::string name = Lower(tag.substr(closing ? 1 : 0));
            // Cutting at the slash makes "br/" and "br /" both read as "br".
            name = name.substr(0, name.find_first_of(" \t/"));
            if (name == "br") {
                lines.emplace_back();
            } else if (closing) {
                // Back to the style before the element closed; a stray end tag changes nothing.
                for (std::size_t s = styles.size(); s-- > 1;) {
                    if (styles[s].tag != name) continue;
                    // Elements opened inside and left open go too: in "<b><i>x</b>y" the y is
                    // plain again.
                    styles.resize(s);
                    break;
                }
            } else if (!tag.empty() && tag.back() != '/') {
                // Unknown elements are pushed as well, so that their end tag finds its own entry
                // and not an outer one.
                styles.push_back({name, Opened(styles.back().run, name, tag)});
            }
            continue;
        }
        if (markup && c == '&') {
            if (const auto entity = ReadEntity(text, i)) {
                // The value goes straight to the text and is not read again, so "&lt;b&gt;" shows
                // as "<b>" and opens no style.
                pending += entity->second;
                // One less than the length read, as the loop itself steps on by one.
                i += entity->first - 1;
                continue;
            }
        }
        pending += c;
    }
    flush();
    DropEmptyEnds(lines);
    return lines;
}

// Lines are trimmed, blank ones skipped and the rest joined: "<i>Yes</i>\nNo" gives "Yes / No".
std::string PlainCueText(const std::string& text, bool markup) {
    std::string plain;
    for (const TextLine& line : ParseCueText(text, markup)) {
        std::string words;
        for (const TextRun& run : line) words += run.text;
        const std::size_t first = words.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        words = words.substr(first, words.find_last_not_of(" \t") - first + 1);
        if (!plain.empty()) plain += " / ";
        plain += words;
    }
    return plain;
}

QImage RenderCue(const std::vector<TextLine>& lines, const QSize& picture) {
    if (picture.isEmpty() || lines.empty()) return {};
    // A picture 1080 high gives 59.4, rounded to 59 pixels; the outline is then about 4.9 and the
    // padding 6 on each side.
    const int pixels = std::max(kSmallestFace, int(std::lround(picture.height() * kFaceShare)));
    const std::vector<Row> rows = LayOut(lines, pixels, picture.width() * kWidthShare);
    const QFontMetricsF metrics(FontOf(TextRun{}, pixels));
    const qreal outline = std::max(1.0, pixels / 12.0);
    const qreal pad = std::ceil(outline) + 1;
    qreal widest = 0;
    for (const Row& row : rows) widest = std::max(widest, row.width);
    // No row has a word, so there is nothing to draw; the caller gets a null image.
    if (widest <= 0) return {};
    const qreal spacing = metrics.lineSpacing();
    const int width = int(std::ceil(widest + 2 * pad));
    const int height = int(std::ceil(spacing * qreal(rows.size()) + 2 * pad));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    // The outline of every word first and the faces over them, so that no
    // word's outline covers a neighbour's face.
    std::vector<std::pair<QPainterPath, QColor>> shapes;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        const qreal left = (width - row.width) / 2;
        const qreal baseline = pad + spacing * qreal(r) + metrics.ascent();
        for (const Piece& piece : row.pieces) {
            QPainterPath path;
            path.addText(left + piece.x, baseline, piece.font, piece.text);
            shapes.emplace_back(path, piece.colour);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the glyph's edge, so half its width falls inside and is covered by the
    // face; twice the outline leaves the full outline outside.
    painter.setPen(QPen(Qt::black, 2 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    for (const auto& [path, colour] : shapes) painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    for (const auto& [path, colour] : shapes) painter.fillPath(path, colour);
    return image;
}

// Turns shares into pixels: an area at 0.25, 0.75 and 0.5 by 0.125 in size lands on 1280x720 at
// 320, 540 with 640x90 pixels. Fractions round outwards, and what reaches past the picture is cut
// off.
QRect PlaceOnPicture(const QRectF& area, const QSize& picture) {
    const QRectF scaled(area.x() * picture.width(), area.y() * picture.height(), area.width() * picture.width(),
                        area.height() * picture.height());
    return scaled.toAlignedRect().intersected(QRect(QPoint(0, 0), picture));
}

QImage RenderPictureCue(const QImage& subpicture, const QRect& place) {
    if (subpicture.isNull() || place.isEmpty()) return {};
    // Converted before scaling, so that the colour hidden in fully transparent pixels does not
    // bleed into the edges.
    const QImage premultiplied = subpicture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.size() == place.size()) return premultiplied;
    return premultiplied.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// With base at 2 s, time at 60 s and a scale of 2, a running time of 5 s gives 66 s. Anything
// before the base gives -1, for which DueLocked finds no cue.
std::int64_t SubtitleTimeline::StreamTime(std::int64_t running) const {
    if (running < 0 || running < base) return -1;
    return time + static_cast<std::int64_t>(double(running - base) * scale);
}

void SubtitleOverlay::SetTimeline(const SubtitleTimeline& timeline) {
    std::unique_lock lock(m_lock);
    if (timeline == m_timeline) return;
    m_timeline = timeline;
    NotifyIfStale(lock);
}

void SubtitleOverlay::Add(SubtitleCue cue) {
    std::unique_lock lock(m_lock);
    // Searching past equal starts keeps cues of the same start in the order they came.
    const auto later = std::upper_bound(m_cues.begin(), m_cues.end(), cue.start,
                                        [](std::int64_t start, const Entry& e) { return start < e.cue.start; });
    // A stream may send a cue again after a seek that did not flush.
    for (auto it = later; it != m_cues.begin();) {
        --it;
        if (it->cue.start != cue.start) break;
        if (it->cue.text == cue.text && it->cue.end == cue.end && it->cue.picture == cue.picture) return;
    }
    // Must be no less than any kept cue's length, because DueLocked starts its search this far
    // back. It does not shrink when a cue is dropped, which merely widens the search.
    m_longest = std::max(m_longest, cue.end < 0 ? kOpenCueNs : cue.end - cue.start);
    // Clear and Reset leave m_nextId alone, so an id in the cache or in m_lastDrawn can never mean
    // a newer cue.
    Entry entry{m_nextId++, cue, ParseCueText(cue.text, cue.markup)};
    m_cues.insert(later, std::move(entry));
    // Drops the cue with the earliest start, not the one that arrived first.
    if (m_cues.size() > kMaxCues) m_cues.erase(m_cues.begin());
    NotifyIfStale(lock);
}

void SubtitleOverlay::Clear() {
    std::unique_lock lock(m_lock);
    m_cues.clear();
    m_longest = 0;
    NotifyIfStale(lock);
}

// Hiding keeps the cues, so those still due return as soon as they are shown again.
void SubtitleOverlay::SetShown(bool shown) {
    std::unique_lock lock(m_lock);
    m_shown = shown;
    NotifyIfStale(lock);
}

bool SubtitleOverlay::Shown() const {
    std::lock_guard lock(m_lock);
    return m_shown;
}

// Returns to the initial state but keeps the listener, and does not call it: with m_lastTime at -1
// there is no drawn picture to correct.
void SubtitleOverlay::Reset() {
    std::lock_guard lock(m_lock);
    m_cues.clear();
    m_longest = 0;
    m_rendered.clear();
    m_timeline = {};
    m_shown = true;
    m_lastTime = -1;
    m_lastDrawn.clear();
}

void SubtitleOverlay::SetChangeListener(std::function<void()> listener) {
    std::lock_guard lock(m_lock);
    m_listener = std::move(listener);
}

// The caller must hold m_lock, and the pointers returned are good only until it is released or
// m_cues changes. They come in order of start.
std::vector<const SubtitleOverlay::Entry*> SubtitleOverlay::DueLocked(std::int64_t time) const {
    // `time` is the stream time.
    std::vector<const Entry*> due;
    if (!m_shown || time < 0) return due;
    // Only cues that began within the longest cue's length can still stand.
    const auto first = std::lower_bound(m_cues.begin(), m_cues.end(), time - m_longest,
                                        [](const Entry& e, std::int64_t start) { return e.cue.start < start; });
    for (auto i = std::size_t(first - m_cues.begin()); i < m_cues.size() && m_cues[i].cue.start <= time; ++i) {
        const SubtitleCue& cue = m_cues[i].cue;
        std::int64_t end = cue.end;
        if (end < 0) {
            end = cue.start + kOpenCueNs;
            // An open cue gives way to the next one, or ends after kOpenCueNs if that comes first.
            if (i + 1 < m_cues.size()) end = std::min(end, m_cues[i + 1].cue.start);
        }
        // A cue with neither text nor picture is not returned, yet it still ends an open cue
        // before it; this is how an empty subpicture clears the screen.
        const bool visible = !m_cues[i].lines.empty() || !cue.picture.isNull();
        if (time < end && visible) due.push_back(&m_cues[i]);
    }
    return due;
}

std::vector<std::uint64_t> SubtitleOverlay::DueIdsLocked(std::int64_t runningTime) const {
    std::vector<std::uint64_t> ids;
    for (const Entry* e : DueLocked(m_timeline.StreamTime(runningTime))) ids.push_back(e->id);
    return ids;
}

bool SubtitleOverlay::AnyDue(std::int64_t runningTime) const {
    std::lock_guard lock(m_lock);
    return !DueIdsLocked(runningTime).empty();
}

// Takes stream time directly, whereas AnyDue takes running time and maps it through the timeline.
std::vector<std::string> SubtitleOverlay::DueAt(std::int64_t time) const {
    std::lock_guard lock(m_lock);
    std::vector<std::string> texts;
    for (const Entry* e : DueLocked(time)) texts.push_back(e->cue.text);
    return texts;
}

// Works out what would be due at the time of the last picture and calls the listener if that
// differs from what was drawn on it. It may release the caller's lock, so it must be the last
// thing a caller does.
void SubtitleOverlay::NotifyIfStale(std::unique_lock<std::mutex>& lock) {
    if (m_lastTime < 0 || !m_listener || DueIdsLocked(m_lastTime) == m_lastDrawn) return;
    // Copied because m_listener may be replaced once the lock is gone. The call comes after the
    // unlock so that a listener may use the overlay without blocking on the same mutex.
    const std::function<void()> listener = m_listener;
    lock.unlock();
    listener();
}

void SubtitleOverlay::Report(const std::vector<const Entry*>& due) {
    // Spares parsing the texts again when nobody would receive the event.
    if (!platform::EventsWatched()) return;
    if (due.empty()) {
        platform::PostEvent("subtitle", "hidden");
        return;
    }
    std::string texts;
    for (const Entry* e : due) {
        if (!texts.empty()) texts += " | ";
        texts += e->cue.picture.isNull() ? PlainCueText(e->cue.text, e->cue.markup) : std::string("[picture]");
    }
    platform::PostEvent("subtitle", "shown " + texts);
}

// Works in steps: copy the due cues under the lock, render them without it, store the images under
// it again, then place and paint. Returns whether anything was painted.
bool SubtitleOverlay::DrawOver(QImage& picture, std::int64_t time, std::vector<PicturePatch>* under) {
    // `time` is the picture's running time.
    const QImage::Format format = picture.format();
    const bool paintable = !picture.isNull() && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                                                 format == QImage::Format_ARGB32_Premultiplied);
    // A picture that cannot be painted has no due cues, and NotifyIfStale stays quiet until the
    // next one that can.
    if (!paintable) time = -1;
    // Holds copies, since pointers to entries would not outlive the lock.
    struct Due {
        std::uint64_t id;
        std::vector<TextLine> lines;
        QImage subpicture;  // a picture cue's, not yet scaled
        QRect place;        // a picture cue's on this picture
        QImage image;
    };
    std::vector<Due> due;
    {
        std::lock_guard lock(m_lock);
        m_lastTime = time;
        for (const Entry* e : DueLocked(m_timeline.StreamTime(time))) {
            Due d{e->id, {}, {}, {}, {}};
            // Needed even when the image is cached, because the cue is positioned by it further
            // down.
            if (!e->cue.picture.isNull()) d.place = PlaceOnPicture(e->cue.area, picture.size());
            const auto cached = std::find_if(m_rendered.begin(), m_rendered.end(), [&](const Rendered& r) {
                return r.id == e->id && r.picture == picture.size();
            });
            if (cached != m_rendered.end()) d.image = cached->image;
            else if (e->cue.picture.isNull()) d.lines = e->lines;
            else d.subpicture = e->cue.picture;
            due.push_back(std::move(d));
        }
    }
    // A cue is drawn once for a picture size, outside the lock: the text
    // stream may go on handing cues in meanwhile.
    for (Due& d : due) {
        if (!d.lines.empty()) d.image = RenderCue(d.lines, picture.size());
        if (!d.subpicture.isNull()) d.image = RenderPictureCue(d.subpicture, d.place);
    }
    std::vector<std::uint64_t> ids;
    bool changed = false;
    {
        std::lock_guard lock(m_lock);
        // Only the cues due now stay cached, so images go away with their cues. A null image is
        // stored too, which saves trying that cue again for every picture.
        m_rendered.clear();
        for (const Due& d : due) {
            ids.push_back(d.id);
            m_rendered.push_back({d.id, picture.size(), d.image});
        }
        // Events are posted when the set of cues changes, not for each picture.
        changed = ids != m_lastDrawn;
        if (changed) {
            m_lastDrawn = ids;
            std::vector<const Entry*> drawn;
            // Looked up anew, as entries may have moved or gone while the lock was released.
            for (const Entry& e : m_cues)
                if (std::find(ids.begin(), ids.end(), e.id) != ids.end()) drawn.push_back(&e);
            Report(drawn);
        }
    }
    if (due.empty() || !paintable) return false;
    // The earliest text cue lowest, later ones stacked above it; pictures
    // where they were made to go.
    std::vector<QPoint> places;
    // For a height of 1080 the margin is 54 and the bottom 1026: a text image 80 high goes to 946,
    // and the next of that height to 866.
    int bottom = picture.height() - int(std::lround(picture.height() * kMarginShare));
    for (const Due& d : due) {
        if (!d.place.isNull()) {
            places.push_back(d.place.topLeft());
            continue;
        }
        // When the stack grows too high, the image stays at the top edge and may overlap the one
        // below it.
        const int top = std::max(0, bottom - d.image.height());
        places.emplace_back((picture.width() - d.image.width()) / 2, top);
        // A cue that rendered to nothing takes no room in the stack.
        if (!d.image.isNull()) bottom = top;
    }
    // All patches are copied before the first image is painted, so even overlapping ones hold the
    // untouched picture and can be put back in any order.
    if (under) {
        for (std::size_t i = 0; i < due.size(); ++i)
            if (!due[i].image.isNull()) under->push_back({places[i], picture.copy(QRect(places[i], due[i].image.size()))});
    }
    QPainter painter(&picture);
    bool drawn = false;
    for (std::size_t i = 0; i < due.size(); ++i) {
        if (due[i].image.isNull()) continue;
        painter.drawImage(places[i], due[i].image);
        drawn = true;
    }
    return drawn;
}

}  // namespace platform::media
