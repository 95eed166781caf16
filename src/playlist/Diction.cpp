/*
 * Holds the named playlists in memory and moves them between that table and a binary file. Load
 * makes the table, so until it has run every lookup or change is refused; CarryOver then adds a
 * second file through the same reading code. Reading goes record by record and hands finished
 * titles to Merge. Save works in a fixed order: the whole table is turned into bytes, a damaged
 * original is backed up, and only then is the file replaced. The pointer to the table doubles as
 * the state "the file was readable".
 */
#include "playlist/Diction.h"

#include "platform/afx/MessageBox.h"
#include "playlist/ArchiveReader.h"
#include "playlist/ArchiveWriter.h"
#include "playlist/FileBytes.h"
#include "platform/sys/Events.h"
#include "platform/sys/Log.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr UINT kWarning = MB_OK | MB_ICONEXCLAMATION;

// The file that a write to path really replaces: a link is followed, so the
// link stays a link.
std::string RealTarget(const std::string& path) {
    // An error leaves the given path in use: a status that cannot be read is not a symlink, and a
    // link that cannot be resolved is returned as it stands.
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::weakly_canonical(path, ec);
        if (!ec) return target.string();
    }
    return path;
}

// Compares resolved paths, so a link and its target, or two spellings of one path, count as the
// same file. If either cannot be resolved, only identical text matches.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const fs::path cb = fs::weakly_canonical(b, ec);
    if (ec) return a == b;
    return ca == cb;
}

}  // namespace

CDiction::CDiction() = default;
CDiction::~CDiction() = default;

BOOL CDiction::Load(std::string path) {
    m_pTitles.reset();
    m_damaged.reset();
    m_strLastError.clear();
    m_strLoadNotice.clear();

    std::error_code ec;
    // Looks at the link itself, not at what it points to. A link whose target is gone is therefore
    // not a first run: it goes on to the open below, which fails and leaves no table, so Save will
    // not write.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
        // The first run: nothing saved yet.
        m_pTitles = std::make_unique<TitleMap>();
        return TRUE;
    }
    FileContent content = ReadWritableFile(path);
    if (content.error) {
        m_strLastError = "The playlist file \"" + path + "\" was not read: " + *content.error + ".";
        return FALSE;
    }

    m_pTitles = std::make_unique<TitleMap>();
    // An empty file holds nothing that could be lost; it reads as no titles.
    if (content.bytes.empty()) return TRUE;
    // The reader only views content.bytes, so they must stay in place until reading is over and
    // the error text is taken; the move into m_damaged comes last for that reason.
    ArchiveReader reader(content.bytes);
    if (!Serialize(reader)) {
        m_strLastError = "The playlist file \"" + path + "\" is damaged: " + reader.Error() +
                         ". The playlists read before the damage are kept; the original file will be kept as \"" +
                         path + ".bak\" when the playlists are saved.";
        m_damaged = DamagedOriginal{path, std::move(content.bytes)};
        Notify(m_strLastError);
    }
    return TRUE;
}

// Needs a table from Load first. A missing file is refused silently, as it is no fault to report.
// Damage here does not set m_damaged, since Save does not go back to this file and no backup is
// due. Where both files hold the same title and name, the entry carried over replaces the loaded
// one.
BOOL CDiction::CarryOver(const std::string& path) {
    if (!m_pTitles) return FALSE;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return FALSE;
    FileContent content = ReadWholeFile(path);
    if (content.error) {
        Notify("The playlists in \"" + path + "\" were not carried over: " + *content.error +
               ". The file was left as it was.");
        return FALSE;
    }
    if (content.bytes.empty()) return TRUE;
    ArchiveReader reader(content.bytes);
    if (!Serialize(reader)) {
        Notify("The playlist file \"" + path + "\" is damaged: " + reader.Error() +
               ". The playlists read before the damage were carried over; the file was left as it was.");
    }
    LOG_INFO("playlist", "playlists carried over from %s", path.c_str());
    return TRUE;
}

// Keeps only the newest text: a notice from CarryOver replaces the one Load left.
void CDiction::Notify(const std::string& text) {
    m_strLoadNotice = text;
    LOG_WARNING("playlist", "%s", text.c_str());
    // Start-up goes on: an unattended run must not wait for a click.
    AfxNoticeBox(text, kWarning);
}

// True means the write may go ahead: nothing is damaged, the save goes to another file, or the
// backup is written. Saving elsewhere keeps the bytes in memory for a later save over the
// original. A failed backup keeps them too, so the next Save tries again.
bool CDiction::KeepDamagedOriginal(const std::string& target) {
    if (!m_damaged || !SameFile(m_damaged->path, target)) return true;
    const std::string backup = m_damaged->path + ".bak";
    if (const std::optional<std::string> error = WriteFileAtomically(backup, m_damaged->bytes)) {
        m_strLastError = "The playlists were not saved: the damaged playlist file \"" + m_damaged->path +
                         "\" could not first be kept as \"" + backup + "\" (" + *error +
                         "). The file was left as it was.";
        return false;
    }
    m_damaged.reset();
    return true;
}

BOOL CDiction::Save(std::string path) {
    m_strLastError.clear();
    // No table means the file could not be read: writing now would replace
    // playlists that were never seen.
    if (!m_pTitles) return FALSE;

    // Built completely in memory, so a table that does not fit the format is found out before any
    // file is touched.
    ArchiveWriter writer;
    if (!Serialize(writer)) {
        m_strLastError = "The playlists could not be saved to \"" + path +
                         "\": they are too large for the playlist file. The previous file was left as it was.";
        AfxMessageBox(m_strLastError, kWarning);
        return FALSE;
    }
    const std::string target = RealTarget(path);
    if (!KeepDamagedOriginal(target)) {
        AfxMessageBox(m_strLastError, kWarning);
        return FALSE;
    }
    if (const std::optional<std::string> error = WriteFileAtomically(target, writer.Bytes())) {
        m_strLastError = "The playlists could not be saved to \"" + path + "\": " + *error +
                         ". The previous file was left as it was.";
        AfxMessageBox(m_strLastError, kWarning);
        return FALSE;
    }
    platform::PostEvent("saved", target);
    return TRUE;
}

bool CDiction::Serialize(ArchiveReader& ar) {
    // A count of zero or less means none, as the file format has it: a
    // title with such an entry count is read as empty and the next title
    // follows it.
    LONG titleCount = 0;
    if (!ar.ReadLong(titleCount)) return false;
    for (LONG t = 0; t < titleCount; ++t) {
        std::string title;
        LONG entryCount = 0;
        if (!ar.ReadString(title) || !ar.ReadLong(entryCount)) return false;
        // Only a title read to its end reaches the table.
        CPlayGroup group;
        for (LONG e = 0; e < entryCount; ++e) {
            // A view into the reader's bytes, used only within this round of the loop.
            std::string_view name;
            CPlayItem item;
            if (!ar.ReadString(name) || !ar.ReadString(item.m_strLocation) || !ar.ReadLong(item.m_nPosition)) {
                return false;
            }
            // A name that occurs twice within a title keeps the later entry.
            group.m_items.InsertOrAssign(name, std::move(item));
        }
        Merge(title, std::move(group));
    }
    // By now all titles are merged and stay in the table; the false result makes Load treat the
    // file as damaged and hold on to its original bytes.
    if (!ar.AtEnd()) {
        ar.Fail("unexpected bytes after the last playlist");
        return false;
    }
    return true;
}

// Inserts an empty group first, so the incoming one is still whole if the title exists. Stored
// entries a and b merged with b and c give a, the incoming b, and c. Positions are not renumbered,
// so merged entries may share one.
void CDiction::Merge(const std::string& title, CPlayGroup group) {
    auto [stored, added] = m_pTitles->Insert(title, CPlayGroup{});
    if (added) {
        *stored = std::move(group);
        return;
    }
    for (const auto& [name, item] : group.m_items) stored->m_items.InsertOrAssign(name, item);
}

bool CDiction::Serialize(ArchiveWriter& ar) const {
    // Counts are stored as signed values; a larger one would turn negative and be read back as
    // none.
    constexpr std::size_t kMaxCount = std::numeric_limits<LONG>::max();
    if (m_pTitles->size() > kMaxCount) return false;
    // Exact size of the output: 4 for the title count, then each title with its entry count, then
    // each entry with its position. One title "A" with the entry "x" at "/x" takes 4 + (2 + 4) +
    // (2 + 3 + 4) = 19 bytes.
    std::size_t total = 4;
    for (const auto& [title, group] : *m_pTitles) {
        total += ArchiveWriter::StringSize(title.size()) + 4;
        for (const auto& [name, item] : group.m_items) {
            total += ArchiveWriter::StringSize(name.size()) + ArchiveWriter::StringSize(item.m_strLocation.size()) + 4;
        }
    }
    ar.Reserve(total);
    ar.WriteLong(static_cast<LONG>(m_pTitles->size()));
    for (const auto& [title, group] : *m_pTitles) {
        if (group.m_items.size() > kMaxCount || !ar.WriteString(title)) return false;
        ar.WriteLong(static_cast<LONG>(group.m_items.size()));
        for (const auto& [name, item] : group.m_items) {
            if (!ar.WriteString(name) || !ar.WriteString(item.m_strLocation)) return false;
            ar.WriteLong(item.m_nPosition);
        }
    }
    return true;
}

const CPlayGroup* CDiction::FindGroup(const std::string& title) const {
    if (!m_pTitles || title.empty()) return nullptr;
    return m_pTitles->Find(title);
}

// Does not overwrite: a title already present keeps its entries and the result is FALSE. To start
// a title afresh, call RemoveTitle first, as OnPlayVcd does.
BOOL CDiction::AddTitle(std::string title, CPlayGroup group) {
    if (!m_pTitles || title.empty()) return FALSE;
    return m_pTitles->Insert(title, std::move(group)).second ? TRUE : FALSE;
}

BOOL CDiction::RemoveTitle(std::string title) {
    if (!m_pTitles || title.empty()) return FALSE;
    return m_pTitles->Erase(title) ? TRUE : FALSE;
}

// Creates the title if needed. The item goes both ways: when the name is taken, the stored entry
// stays and is copied over the caller's item, with FALSE returned.
BOOL CDiction::AddItem(std::string title, std::string name, CPlayItem& item) {
    if (!m_pTitles || title.empty()) return FALSE;
    CPlayGroup* group = m_pTitles->Insert(title, CPlayGroup{}).first;
    const auto [stored, added] = group->m_items.Insert(name, item);
    if (!added) {
        item = *stored;
        return FALSE;
    }
    return TRUE;
}

// On FALSE the caller's item is left unchanged.
BOOL CDiction::GetItem(std::string title, std::string name, CPlayItem& item) const {
    const CPlayGroup* group = FindGroup(title);
    if (!group) return FALSE;
    const CPlayItem* stored = group->m_items.Find(name);
    if (!stored) return FALSE;
    item = *stored;
    return TRUE;
}

BOOL CDiction::GetList(std::string title, std::vector<std::string>& list) const {
    const CPlayGroup* group = FindGroup(title);
    if (!group) return FALSE;
    const std::size_t count = group->m_items.size();
    // Equal positions: the entry met last in map order holds the slot.
    std::vector<const std::string*> slots(count, nullptr);
    // With three entries at positions 0, 0 and 5, slot 0 gets the later of the first two, 5 is out
    // of range, and slots 1 and 2 come out as empty names.
    for (const auto& [name, item] : group->m_items) {
        if (item.m_nPosition >= 0 && static_cast<std::size_t>(item.m_nPosition) < count) {
            slots[static_cast<std::size_t>(item.m_nPosition)] = &name;
        }
    }
    list.reserve(list.size() + count);
    for (const std::string* name : slots) list.push_back(name ? *name : std::string());
    return TRUE;
}

BOOL CDiction::GetTitles(std::vector<std::string>& list) const {
    if (!m_pTitles) return FALSE;
    for (const auto& [title, group] : *m_pTitles) {
        if (!title.empty()) list.push_back(title);
    }
    return TRUE;
}
