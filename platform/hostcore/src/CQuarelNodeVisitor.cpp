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

void CQuarelNodeVisitor::Traverse(CQuarelSceneNode* node, const CQuarelMatrix& parentWorld, CQuarelSceneNode* parent) {
    // An explicit stack: documents may nest deeper than the call stack goes.
    struct Pending {
        CQuarelSceneNode* node;
        CQuarelMatrix parentWorld;
        CQuarelSceneNode* parent;
    };
    std::vector<Pending> stack{{node, parentWorld, parent}};
    std::vector<CQuarelSceneNode*> children;
    while (!stack.empty()) {
        Pending p = std::move(stack.back());
        stack.pop_back();
        // Points are columns: the parent's matrix applies after the node's own.
        CQuarelMatrix world = p.parentWorld * p.node->LocalMatrix();
        if (!Apply(p.node, world, p.parent)) continue;
        children.clear();
        p.node->Children(children, false);
        for (size_t i = children.size(); i-- > 0;) stack.push_back({children[i], world, p.node});
    }
}

}  // namespace Quarel
