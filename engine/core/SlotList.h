#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// The members of a per-frame pass (animators, particle systems, …): O(1) add and remove through
/// an index the member keeps, safe to change while a pass walks it. A member removed during a pass
/// is skipped; one added during a pass joins the next. Gaps close once the outermost pass ends.
template <class T>
class SlotList {
public:
    /// `slot` is the member's own index field, -1 while it is not listed.
    void Add(T& item, int& slot) {
        if (slot >= 0) return;
        slot = static_cast<int>(_entries.size());
        _entries.push_back({&item, &slot});
    }

    void Remove(int& slot) {
        if (slot < 0) return;
        _entries[static_cast<size_t>(slot)].item = nullptr;
        slot = -1;
        ++_gaps;
        if (_passes == 0) Compact();
    }

    /// Calls `visit(T&)` on every member listed when the pass began and still listed.
    template <class Visit>
    void ForEach(Visit&& visit) {
        ++_passes;
        const size_t end = _entries.size();
        for (size_t i = 0; i < end; ++i)
            if (T* item = _entries[i].item) visit(*item);
        if (--_passes == 0 && _gaps > 0) Compact();
    }

    size_t count() const { return _entries.size() - _gaps; }

private:
    struct Entry {
        T* item;
        int* slot;
    };

    void Compact() {
        size_t kept = 0;
        for (const Entry& entry : _entries) {
            if (!entry.item) continue;
            *entry.slot = static_cast<int>(kept);
            _entries[kept++] = entry;
        }
        _entries.resize(kept);
        _gaps = 0;
    }

    std::vector<Entry> _entries;
    size_t _gaps = 0;
    int _passes = 0;
};

}  // namespace engine
