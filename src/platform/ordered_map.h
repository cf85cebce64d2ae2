#pragma once
// A small map that keeps its entries in the order they were added, like the game's records do:
// several rules walk a table "in its order", and formations, weapons and the like are few, so a
// linear search over a vector beats a tree and keeps that order for free.

#include <algorithm>
#include <utility>
#include <vector>

namespace tolvane {

template <typename Key, typename Value>
class OrderedMap {
  public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) insert_or_assign(entry.first, entry.second);
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }

    template <typename K>
    iterator find(const K& key) {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const value_type& e) { return e.first == key; });
    }
    template <typename K>
    const_iterator find(const K& key) const {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const value_type& e) { return e.first == key; });
    }
    template <typename K>
    bool contains(const K& key) const {
        return find(key) != end();
    }
    // The value of `key`, or `fallback` when it is absent.
    template <typename K>
    Value get(const K& key, Value fallback = Value{}) const {
        const auto it = find(key);
        return it == end() ? fallback : it->second;
    }

    // The value of `key`, added at the end with a default value when absent.
    template <typename K>
    Value& operator[](const K& key) {
        auto it = find(key);
        if (it != end()) return it->second;
        entries_.emplace_back(Key(key), Value{});
        return entries_.back().second;
    }
    // Adds `key` at the end unless it is present; an entry that exists keeps its value.
    bool insert(const Key& key, Value value) {
        if (contains(key)) return false;
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    void insert_or_assign(const Key& key, Value value) { (*this)[key] = std::move(value); }
    template <typename K>
    bool erase(const K& key) {
        auto it = find(key);
        if (it == end()) return false;
        entries_.erase(it);
        return true;
    }

    bool operator==(const OrderedMap&) const = default;

  private:
    std::vector<value_type> entries_;
};

}  // namespace tolvane
