#pragma once
#include "CQuarelEntity.h"
#include "CQuarelMatrix.h"
#include "CQuarelMetaData.h"
#include "CQuarelString.h"

#include <vector>

namespace Quarel {

class CQuarelTransform;

enum enumNodeType { eNodeTypePart = 0, eNodeTypeAssembly = 1, eNodeTypeNone = 2 };

// A node of the document's tree.
class QUAREL_CORE_API CQuarelSceneNode : public CQuarelEntity {
public:
    const CQuarelString& Name() const { return m_name; }
    void SetName(const CQuarelString& name) { m_name = name; }
    virtual CQuarelString DefaultLabel() const = 0;

    CQuarelSceneNode* Parent() const { return m_parent; }
    // Moves the node under `parent` (null: no parent). A parent inside the
    // node's own subtree is refused with an invalid identifier.
    CQuarelID SetParent(CQuarelSceneNode* parent);
    // The children, or with `recursive` every node below, parents first.
    void Children(std::vector<CQuarelSceneNode*>& list, bool recursive) const;

    void SetNodeType(int type) { m_nodeType = type; }
    int NodeType() const { return m_nodeType; }
    bool IsAssembly() const { return m_nodeType == eNodeTypeAssembly; }
    bool IsPart() const { return m_nodeType == eNodeTypePart; }

    void SetLocalMatrix(const CQuarelMatrix& matrix) { m_localMatrix = matrix; }
    // The local transform's matrix when one is set, else the node's own.
    CQuarelMatrix LocalMatrix() const;
    void SetLocalTransform(CQuarelTransform* transform) { m_localTransform = transform; }
    CQuarelTransform* LocalTransform() const { return m_localTransform; }

    CQuarelMetaData& MetaData() { return m_metaData; }
    const CQuarelMetaData& MetaData() const { return m_metaData; }

    // Copies this node and (with `withChildren`) its subtree into `document`
    // under `parent`: names, matrices and metadata are copied, geometry and
    // materials shared.
    CQuarelSceneNode* CreateTreeCopy(CQuarelDocument* document, CQuarelSceneNode* parent, bool withChildren) const;

protected:
    CQuarelSceneNode() = default;
    // A copy of this node alone, made in `document`.
    virtual CQuarelSceneNode* CloneNode(CQuarelDocument* document) const = 0;
    void CopyNodeTo(CQuarelSceneNode& target) const;

private:
    CQuarelString m_name;
    CQuarelSceneNode* m_parent = nullptr;
    std::vector<CQuarelSceneNode*> m_children;
    int m_nodeType = eNodeTypeNone;
    CQuarelMatrix m_localMatrix;
    CQuarelTransform* m_localTransform = nullptr;
    CQuarelMetaData m_metaData;
};

}  // namespace Quarel
