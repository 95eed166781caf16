// A map from byte-string keys that iterates in insertion order. The playlist
// file is written in map order, so keeping the order a file was read in
// makes an unchanged dictionary save back byte for byte, and the order stays
// the same while the table is unchanged.
//
// Entries live in one vector; an open-addressing index of entry numbers
// finds them by key. Each key is stored once and the index holds no pointers,
// so the map copies and moves as plain values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <typename Value>
class OrderedMap {
public:
    using Entry = std::pair<std::string, Value>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    Value* Find(std::string_view key) {
        const std::size_t i = IndexOf(key);
        return i == kAbsent ? nullptr : &m_entries[i].second;
    }
    const Value* Find(std::string_view key) const {
        const std::size_t i = IndexOf(key);
        return i == kAbsent ? nullptr : &m_entries[i].second;
    }

    // Adds the key at the end; an existing key is left as it is. Returns the
    // stored value and whether it was added.
    std::pair<Value*, bool> Insert(std::string_view key, Value value) {
        if ((m_entries.size() + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        const std::size_t at = SlotOf(key);
        if (m_slots[at] != kEmpty) return {&m_entries[m_slots[at] - 1].second, false};
        m_entries.emplace_back(std::string(key), std::move(value));
        m_slots[at] = static_cast<std::uint32_t>(m_entries.size());
        return {&m_entries.back().second, true};
    }

    // Replaces the value of an existing key in its place, or adds it at the end.
    void InsertOrAssign(std::string_view key, Value value) {
        auto [stored, added] = Insert(key, Value{});
        *stored = std::move(value);
        (void)added;
    }

    // Removing is rare (a title replaced by the user), so it simply rebuilds
    // the index.
    bool Erase(std::string_view key) {
        const std::size_t i = IndexOf(key);
        if (i == kAbsent) return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        Rehash(m_slots.size());
        return true;
    }

private:
    // A slot holds 1 + the entry's number, or kEmpty. Invariant: the index
    // has a power-of-two size and is at most half full, so probing ends.
    static constexpr std::uint32_t kEmpty = 0;
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    std::size_t IndexOf(std::string_view key) const {
        if (m_slots.empty()) return kAbsent;
        const std::uint32_t slot = m_slots[SlotOf(key)];
        return slot == kEmpty ? kAbsent : slot - 1;
    }

    // The slot that holds key, or the empty slot where it would go; the
    // index must not be empty.
    std::size_t SlotOf(std::string_view key) const {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = std::hash<std::string_view>{}(key) & mask;
        while (m_slots[at] != kEmpty && m_entries[m_slots[at] - 1].first != key) at = (at + 1) & mask;
        return at;
    }

    void Rehash(std::size_t slotCount) {
        m_slots.assign(slotCount, kEmpty);
        const std::size_t mask = slotCount - 1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            std::size_t at = std::hash<std::string_view>{}(m_entries[i].first) & mask;
            while (m_slots[at] != kEmpty) at = (at + 1) & mask;
            m_slots[at] = static_cast<std::uint32_t>(i + 1);
        }
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_slots;
};
