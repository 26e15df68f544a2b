#pragma once
#include "CQuarelMatrix.h"
#include "CQuarelString.h"
#include "QuarelCoreExport.h"

#include <vector>

namespace Quarel {

class CQuarelDocument;
class CQuarelSceneNode;

// Walks a document's tree, parents first, from each root node in turn.
class QUAREL_CORE_API CQuarelNodeVisitor {
public:
    virtual ~CQuarelNodeVisitor() = default;
    // Called for each node with its world matrix (`matrix` times the node's
    // ancestors' and its own local matrices) and its parent; returns whether
    // the walk enters the node's children.
    virtual bool Apply(CQuarelSceneNode* node, CQuarelMatrix& matrix, CQuarelSceneNode* parent) = 0;
    virtual void TraverseDocument(CQuarelDocument* document, const CQuarelMatrix& matrix = CQuarelMatrix(),
                                  CQuarelSceneNode* parent = nullptr);
    // Walks one node and its subtree.
    virtual void Traverse(CQuarelSceneNode* node, const CQuarelMatrix& parentWorld, CQuarelSceneNode* parent);
};

class CQuarelTransform;
class CQuarelCamera;
class CQuarelSceneState;
class CQuarelSectionPlane;

// Lengths as the host measures them.
class QUAREL_CORE_API CQuarelUnit {
public:
    CQuarelUnit() = default;
    explicit CQuarelUnit(double metresPerUnit) : m_metresPerUnit(metresPerUnit) {}
    double MetresPerUnit() const { return m_metresPerUnit; }

private:
    double m_metresPerUnit = 1.0;
};

// The host's bases of file readers and writers.
class QUAREL_CORE_API CQuarelReader {
public:
    virtual ~CQuarelReader() = default;
};

class QUAREL_CORE_API CQuarelWriter {
public:
    virtual ~CQuarelWriter() = default;
    virtual bool Export(CQuarelDocument* document, CQuarelString file, CQuarelTransform* transform,
                        std::vector<CQuarelCamera*>* cameras, std::vector<CQuarelSceneState*>* sceneStates,
                        CQuarelSectionPlane* sectionPlane, CQuarelUnit unit) = 0;
    virtual bool ExportSceneNode(CQuarelSceneNode*, bool) { return false; }
};

}  // namespace Quarel
