#include "CQuarelNodeVisitor.h"

#include "CQuarelDocument.h"
#include "CQuarelSceneNode.h"

#include <vector>

namespace Quarel {

void CQuarelNodeVisitor::TraverseDocument(CQuarelDocument* document) {
    if (!document) return;
    for (auto* root : document->RootNodes()) Visit(root, CQuarelMatrix());
}

void CQuarelNodeVisitor::Visit(CQuarelSceneNode* node, const CQuarelMatrix& parentWorld) {
    // Row-vector convention: local first, then the parent's.
    CQuarelMatrix world = node->LocalMatrix() * parentWorld;
    if (!Apply(node, world)) return;
    std::vector<CQuarelSceneNode*> children;
    node->Children(children, false);
    for (auto* child : children) Visit(child, world);
}

}  // namespace Quarel
