// SPDX-License-Identifier: MIT
#pragma once

// Lists in order of insertion whose oldest entries can leave without the
// rest moving up: the first `gone` entries have left. A parent destroys its
// children oldest first, and each leaves the front of its lists at no cost.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace velmo::frontlist {

inline constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Where `item` stands: the oldest live entry is looked at first, then the
// list from the back (an owner destroys its components newest first).
template <class T>
std::size_t Find(const std::vector<T*>& list, std::size_t gone, const T* item) {
    if (gone < list.size() && list[gone] == item) return gone;
    const auto end = list.rend() - static_cast<std::ptrdiff_t>(gone);
    const auto it = std::find(list.rbegin(), end, item);
    return it == end ? npos : static_cast<std::size_t>(list.rend() - it) - 1;
}

// Takes the entry at `at` out. The oldest leaves by counting `gone` up; the
// dead front is dropped once nothing lives, or, where `compact`, once it is
// half the list. True when the live entries moved to new places.
template <class T>
bool Erase(std::vector<T*>& list, std::size_t& gone, std::size_t at, bool compact) {
    if (at != gone) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
    list[gone++] = nullptr;
    if (gone != list.size() && !(compact && gone * 2 >= list.size())) return false;
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(gone));
    gone = 0;
    return true;
}

}  // namespace velmo::frontlist
