/*
 * Maintains the tree links between scene nodes and copies subtrees. SetParent updates both the
 * child's parent pointer and the parent's child list, and the other methods rely on the two
 * agreeing.
 */
#include "CQuarelSceneNode.h"

#include "CQuarelDocument.h"
#include "CQuarelTransform.h"

#include <algorithm>

namespace Quarel {

CQuarelTransform* CQuarelTransform::Create(CQuarelDocument* document) { return document->Make<CQuarelTransform>(); }

CQuarelID CQuarelSceneNode::SetParent(CQuarelSceneNode* parent) {
    // Walks up from the new parent; meeting this node means the link would close a loop. With b
    // under a, a->SetParent(b) goes b, then a, and is refused with all links unchanged.
    for (auto* p = parent; p; p = p->m_parent)
        if (p == this) return CQuarelID();
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    m_parent = parent;
    // Detaching returns an invalid ID as well, so the result alone does not tell it from a
    // refusal.
    if (!parent) return CQuarelID();
    parent->m_children.push_back(this);
    return parent->ID();
}

// Appends to the list without clearing it. The recursive form puts each child directly before its
// own descendants.
void CQuarelSceneNode::Children(std::vector<CQuarelSceneNode*>& list, bool recursive) const {
    for (auto* child : m_children) {
        list.push_back(child);
        if (recursive) child->Children(list, true);
    }
}

CQuarelMatrix CQuarelSceneNode::LocalMatrix() const {
    return m_localTransform ? m_localTransform->Matrix() : m_localMatrix;
}

// Leaves out parent and children, which CreateTreeCopy links itself. A shared transform stays
// shared.
void CQuarelSceneNode::CopyNodeTo(CQuarelSceneNode& target) const {
    target.m_name = m_name;
    target.m_nodeType = m_nodeType;
    target.m_localMatrix = m_localMatrix;
    target.m_localTransform = m_localTransform;
    target.m_metaData = m_metaData;
}

CQuarelSceneNode* CQuarelSceneNode::CreateTreeCopy(CQuarelDocument* document, CQuarelSceneNode* parent,
                                                   bool withChildren) const {
    CQuarelSceneNode* copy = CloneNode(document);
    copy->SetParent(parent);
    if (withChildren)
        for (auto* child : m_children) child->CreateTreeCopy(document, copy, true);
    return copy;
}

}  // namespace Quarel
