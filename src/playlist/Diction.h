// The playlist dictionary: named titles, each a group of entries, kept in
// the file "_playlist.plt" beside the program.
//
// Titles and names are exact byte strings. Contents are held by value: adding
// copies in, reading copies out. Every operation that takes a title refuses
// the empty title, which can still arrive from a file; it is then kept and
// saved back but never listed.
//
// Without a table (a playlist file that exists but could not be opened for
// reading and writing) every operation fails and Save leaves the file alone.
#pragma once

#include "platform/Types.h"
#include "playlist/OrderedMap.h"
#include "playlist/PlayGroup.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ArchiveReader;
class ArchiveWriter;

class CDiction {
public:
    CDiction();
    ~CDiction();
    CDiction(const CDiction&) = delete;
    CDiction& operator=(const CDiction&) = delete;

    // A missing file gives an empty table (TRUE). A file that cannot be
    // opened for reading and writing gives no table (FALSE, nothing shown).
    // A damaged file keeps the titles read completely, tells the user once
    // without waiting for an answer, and its original bytes go to
    // "<path>.bak" before the first Save over it.
    BOOL Load(std::string path);
    // Adds the titles of another playlist file (one the program may only
    // read) to the loaded table, as if they had been read with it; that file
    // is never written. FALSE when there is no table or nothing could be read.
    BOOL CarryOver(const std::string& path);
    // Replaces the file atomically; on failure the previous file stays as it
    // was and the user is told. Without a table: FALSE, nothing written.
    BOOL Save(std::string path);

    // Reads the file's records into the table, merging titles that occur
    // twice. False when the bytes are damaged: the reader says where; the
    // titles read completely before it are in the table.
    bool Serialize(ArchiveReader& ar);
    // False when the table cannot be written in the file's forms.
    bool Serialize(ArchiveWriter& ar) const;

    BOOL AddTitle(std::string title, CPlayGroup group);
    BOOL RemoveTitle(std::string title);
    BOOL AddItem(std::string title, std::string name, CPlayItem& item);
    BOOL GetItem(std::string title, std::string name, CPlayItem& item) const;
    // Appends the names in position order: one slot per entry, a slot that no
    // entry's position names stays empty, and an entry positioned outside
    // 0 .. count - 1 is not listed.
    BOOL GetList(std::string title, std::vector<std::string>& list) const;
    BOOL GetTitles(std::vector<std::string>& list) const;

    bool HasTable() const { return m_pTitles != nullptr; }
    // Why the last Load or Save did not fully succeed; empty when it did.
    const std::string& LastError() const { return m_strLastError; }
    // What the user was told about the file when it was read (damage); kept
    // to be told again where the playlists are shown. Empty when it read well.
    const std::string& LoadNotice() const { return m_strLoadNotice; }

private:
    using TitleMap = OrderedMap<CPlayGroup>;

    const CPlayGroup* FindGroup(const std::string& title) const;
    void Merge(const std::string& title, CPlayGroup group);
    // Keeps a damaged file's original beside it before it is first replaced.
    bool KeepDamagedOriginal(const std::string& target);
    void Notify(const std::string& text);

    std::unique_ptr<TitleMap> m_pTitles;
    // A damaged file read by Load, until its bytes are safe in "<path>.bak".
    struct DamagedOriginal {
        std::string path;
        std::string bytes;
    };
    std::optional<DamagedOriginal> m_damaged;
    std::string m_strLastError;
    std::string m_strLoadNotice;
};
