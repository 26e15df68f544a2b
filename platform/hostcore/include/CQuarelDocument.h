#pragma once
#include "CQuarelEntity.h"

#include <memory>
#include <utility>
#include <vector>

namespace Quarel {

class CQuarelSceneNode;

// A host document: owns every entity made in it, in the order made.
class QUAREL_CORE_API CQuarelDocument {
public:
    // A new, empty document owned by the caller.
    static CQuarelDocument* Create(bool withDefaults);
    ~CQuarelDocument();

    template <class T, class... Args>
    T* Make(Args&&... args) {
        auto* entity = new T(std::forward<Args>(args)...);
        Adopt(entity);
        return entity;
    }

    size_t EntityCount() const { return m_entities.size(); }
    // Scene nodes without parent, in the order made.
    std::vector<CQuarelSceneNode*> RootNodes() const;

private:
    CQuarelDocument() = default;
    void Adopt(CQuarelEntity* entity);
    std::vector<std::unique_ptr<CQuarelEntity>> m_entities;
};

}  // namespace Quarel
