// Lookups in the game's registries: a name or index the data lacks is an
// error with a message, never undefined behaviour.
#pragma once

#include "core/error.hpp"

#include <string>
#include <vector>

namespace osk {

template <class Map, class Key>
auto& lookup(Map& m, const Key& key, const std::string& what) {
    auto it = m.find(key);
    if (it == m.end()) {
        if constexpr (std::is_convertible_v<Key, std::string>)
            throw DataError("no " + what + " named \"" + std::string(key) + "\"");
        else throw DataError("no " + what + " " + std::to_string(key));
    }
    return it->second;
}

template <class T>
T& lookup_index(std::vector<T>& v, long long index, const std::string& what) {
    if (index < 0 || static_cast<unsigned long long>(index) >= v.size())
        throw RangeError(what + " " + std::to_string(index) + " is out of range (there are " +
                         std::to_string(v.size()) + ")");
    return v[static_cast<std::size_t>(index)];
}

template <class T>
const T& lookup_index(const std::vector<T>& v, long long index, const std::string& what) {
    return lookup_index(const_cast<std::vector<T>&>(v), index, what);
}

}  // namespace osk
