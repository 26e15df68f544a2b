#include "CQuarelNodeVisitor.h"

#include "CQuarelDocument.h"
#include "CQuarelSceneNode.h"

#include <vector>

namespace Quarel {

void CQuarelNodeVisitor::TraverseDocument(CQuarelDocument* document, const CQuarelMatrix& matrix,
                                          CQuarelSceneNode* parent) {
    if (!document) return;
    for (auto* root : document->RootNodes()) Traverse(root, matrix, parent);
}

void CQuarelNodeVisitor::Traverse(CQuarelSceneNode* node, const CQuarelMatrix& parentWorld,
                                  CQuarelSceneNode* parent) {
    // Points are columns: the parent's matrix applies after the node's own.
    CQuarelMatrix world = parentWorld * node->LocalMatrix();
    if (!Apply(node, world, parent)) return;
    std::vector<CQuarelSceneNode*> children;
    node->Children(children, false);
    for (auto* child : children) Traverse(child, world, node);
}

}  // namespace Quarel
