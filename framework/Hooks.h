#pragma once
// A list of callbacks that other components hook and unhook by an owner key. A hook
// added again under the same key replaces the old one, so nothing runs twice; a
// hook may add or remove hooks while the list fires (the change counts from the
// next firing).
#include <functional>
#include <utility>
#include <vector>

class Hooks {
public:
    using Key = const void*;

    void Add(Key key, std::function<void()> fn) {
        Remove(key);
        hooks_.emplace_back(key, std::move(fn));
    }
    void Remove(Key key) { std::erase_if(hooks_, [key](const auto& h) { return h.first == key; }); }
    bool Has(Key key) const {
        for (const auto& h : hooks_)
            if (h.first == key) return true;
        return false;
    }
    size_t size() const { return hooks_.size(); }
    void Fire() const {
        auto copy = hooks_;
        for (auto& h : copy)
            if (Has(h.first)) h.second();
    }

private:
    std::vector<std::pair<Key, std::function<void()>>> hooks_;
};
