// A map from byte-string keys that iterates in insertion order. The playlist
// file is written in map order, so keeping the order a file was read in
// makes an unchanged dictionary save back byte for byte, and the order stays
// the same while the table is unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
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

    Value* Find(const std::string& key) {
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    const Value* Find(const std::string& key) const {
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    // Adds the key at the end; an existing key is left as it is. Returns the
    // stored value and whether it was added.
    std::pair<Value*, bool> Insert(const std::string& key, Value value) {
        const auto [it, added] = m_index.try_emplace(key, m_entries.size());
        if (added) m_entries.emplace_back(key, std::move(value));
        return {&m_entries[it->second].second, added};
    }

    // Replaces the value of an existing key in its place, or adds it at the end.
    void InsertOrAssign(const std::string& key, Value value) {
        *Insert(key, Value{}).first = std::move(value);
    }

    bool Erase(const std::string& key) {
        const auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        const std::size_t removed = it->second;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(removed));
        // Invariant: m_index[key] is the slot of key in m_entries.
        for (auto& [name, slot] : m_index) {
            if (slot > removed) --slot;
        }
        return true;
    }

    void Reserve(std::size_t count) {
        m_entries.reserve(count);
        m_index.reserve(count);
    }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, std::size_t> m_index;
};
