/*
 * Makes transform nodes and 3D objects and supplies the clone step that CreateTreeCopy calls for
 * each node. A clone gets the common node fields from CopyNodeTo and then whatever its own class
 * adds.
 */
#include "CQuarel3DObject.h"
#include "CQuarelDocument.h"
#include "CQuarelGeometry.h"
#include "CQuarelTransformNode.h"

namespace Quarel {

CQuarelTransformNode* CQuarelTransformNode::Create(CQuarelDocument* document) {
    return document->Make<CQuarelTransformNode>();
}

CQuarelSceneNode* CQuarelTransformNode::CloneNode(CQuarelDocument* document) const {
    auto* copy = Create(document);
    CopyNodeTo(*copy);
    return copy;
}

CQuarel3DObject* CQuarel3DObject::Create(CQuarelDocument* document) { return document->Make<CQuarel3DObject>(); }

void CQuarel3DObject::SetGeometry(CQuarelGeometry* geometry) {
    m_geometry = geometry;
    // Clearing the geometry also resets the definition ID, so the two stay in step.
    m_definition = geometry ? geometry->ID() : CQuarelID();
}

CQuarelSceneNode* CQuarel3DObject::CloneNode(CQuarelDocument* document) const {
    auto* copy = Create(document);
    CopyNodeTo(*copy);
    // Only pointers are copied, so original and copy share one geometry and material, and a change
    // to either shows in both.
    copy->m_geometry = m_geometry;
    copy->m_material = m_material;
    copy->m_textureCoordinates = m_textureCoordinates;
    copy->m_definition = m_definition;
    return copy;
}

}  // namespace Quarel
