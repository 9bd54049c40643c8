// Keeping freed bookkeeping for reuse, so that structures whose members
// come and go every frame (the action manager's and the scheduler's
// targets) stop allocating once they have held as many as they ever will.
#pragma once

#include <utility>
#include <vector>

namespace fw {

// A spare object (as it was left) or, when there is none, a new one. The
// caller owns it until it goes back into `spares`.
template <class T>
T* takeSpare(std::vector<T*>& spares) {
    if (spares.empty()) return new T();
    T* object = spares.back();
    spares.pop_back();
    return object;
}

// Inserts (key, value) into a node-based map (std::unordered_map), in a
// node kept by eraseKeepingNode when there is one.
template <class Map>
void insertReusingNode(Map& map, std::vector<typename Map::node_type>& spares, const typename Map::key_type& key,
                       const typename Map::mapped_type& value) {
    if (spares.empty()) {
        map.emplace(key, value);
        return;
    }
    typename Map::node_type node = std::move(spares.back());
    spares.pop_back();
    node.key() = key;
    node.mapped() = value;
    map.insert(std::move(node));
}

// Erases `key` from the map, keeping its node for insertReusingNode.
template <class Map>
void eraseKeepingNode(Map& map, std::vector<typename Map::node_type>& spares, const typename Map::key_type& key) {
    if (typename Map::node_type node = map.extract(key)) spares.push_back(std::move(node));
}

}  // namespace fw
