#pragma once
#include "CQuarelMatrix.h"
#include "QuarelCoreExport.h"

namespace Quarel {

class CQuarelDocument;
class CQuarelSceneNode;

// Walks a document's tree, parents first, from each root node in turn.
class QUAREL_CORE_API CQuarelNodeVisitor {
public:
    virtual ~CQuarelNodeVisitor() = default;
    // Called for each node with its world matrix; returns whether the walk
    // enters the node's children.
    virtual bool Apply(CQuarelSceneNode* node, const CQuarelMatrix& world) = 0;
    void TraverseDocument(CQuarelDocument* document);

private:
    void Visit(CQuarelSceneNode* node, const CQuarelMatrix& parentWorld);
};

// The host's bases of file readers and writers.
class QUAREL_CORE_API CQuarelReader {
public:
    virtual ~CQuarelReader() = default;
};

class QUAREL_CORE_API CQuarelWriter {
public:
    virtual ~CQuarelWriter() = default;
};

}  // namespace Quarel
