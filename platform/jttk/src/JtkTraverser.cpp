/*
 * Walks a tree depth first, calling m_pre before a node's children and m_post after them, without
 * following instances to their originals.
 */
#include "JtkCAD.h"

int JtkTraverser::traverseGraph(JtkHierarchy* root, JtkClientData* clientData) {
    if (!root) return 0;
    return visit(root, 0, clientData);
}

int JtkTraverser::visit(JtkHierarchy* node, int level, JtkClientData* clientData) {
    // A false result ends the whole walk, not just this branch.
    if (m_pre && !m_pre(node, level, clientData)) return 0;
    if (node->typeID() == JtkASSEMBLY) {
        auto* assembly = static_cast<JtkAssembly*>(node);
        for (int i = 0; i < assembly->numChildren(); ++i)
            if (!visit(assembly->child(i), level + 1, clientData)) return 0;
    }
    if (m_post && !m_post(node, level, clientData)) return 0;
    return 1;
}
