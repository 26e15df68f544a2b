/*
 * A document keeps a list of the entities it adopts. An entity's ID is its position in that list,
 * and the roots are found by scanning the list, not stored.
 */
#include "CQuarelDocument.h"

#include "CQuarelSceneNode.h"

namespace Quarel {

CQuarelEntity::~CQuarelEntity() = default;

CQuarelDocument* CQuarelDocument::Create(bool) { return new CQuarelDocument(); }

CQuarelDocument::~CQuarelDocument() = default;

void CQuarelDocument::Adopt(CQuarelEntity* entity) {
    // Taken before the append, so the first entity gets 0 and the second 1.
    entity->m_id = CQuarelID(static_cast<int>(m_entities.size()));
    entity->m_document = this;
    m_entities.emplace_back(entity);
}

std::vector<CQuarelSceneNode*> CQuarelDocument::RootNodes() const {
    std::vector<CQuarelSceneNode*> roots;
    for (const auto& entity : m_entities) {
        auto* node = dynamic_cast<CQuarelSceneNode*>(entity.get());
        // Roots come out in the order of adoption.
        if (node && !node->Parent()) roots.push_back(node);
    }
    return roots;
}

}  // namespace Quarel
