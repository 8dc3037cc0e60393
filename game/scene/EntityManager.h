// Entity_Manager: the game controller's registry of live fish or bullets, a map from the server's
// 32-bit id to the node, ordered by id. It does not own the nodes: each is a child of a layer of
// the game scene, which keeps it alive; a node removes itself from its layer, the controller
// drops it from the registry.
#pragma once

#include <cstdint>
#include <map>

namespace kelp {

template <typename T>
class Entity_Manager {
public:
    using Map = std::map<uint32_t, T*>;

    // Refuses a null node or an id already present.
    bool AddEntity(T* node) {
        if (node == nullptr) return false;
        return entities_.emplace(node->GetId(), node).second;
    }
    T* GetEntity(uint32_t id) const {
        const auto it = entities_.find(id);
        return it == entities_.end() ? nullptr : it->second;
    }
    void DeleteEntity(uint32_t id) { entities_.erase(id); }
    void Clear() { entities_.clear(); }

    size_t size() const { return entities_.size(); }
    bool empty() const { return entities_.empty(); }
    // In id order.
    Map& entities() { return entities_; }
    const Map& entities() const { return entities_; }
    typename Map::iterator begin() { return entities_.begin(); }
    typename Map::iterator end() { return entities_.end(); }
    typename Map::const_iterator begin() const { return entities_.begin(); }
    typename Map::const_iterator end() const { return entities_.end(); }

private:
    Map entities_;
};

}  // namespace kelp
