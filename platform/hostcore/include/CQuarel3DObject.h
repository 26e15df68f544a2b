#pragma once
#include "CQuarelSceneNode.h"

namespace Quarel {

class CQuarelGeometry;
class CQuarelMaterial;
class CQuarelTextureCoordinatesTable;

// A node that shows geometry with a material.
class QUAREL_CORE_API CQuarel3DObject : public CQuarelSceneNode {
public:
    static CQuarel3DObject* Create(CQuarelDocument* document);
    CQuarelString DefaultLabel() const override { return CQuarelString(L"L"); }

    // Setting geometry also makes its identifier the object's definition:
    // copies keep the definition, so objects sharing it show the same shape.
    void SetGeometry(CQuarelGeometry* geometry);
    CQuarelGeometry* Geometry() const { return m_geometry; }
    void SetMaterial(CQuarelMaterial* material) { m_material = material; }
    CQuarelMaterial* Material() const { return m_material; }
    void SetTextureCoordinatesTable(CQuarelTextureCoordinatesTable* table) { m_textureCoordinates = table; }
    CQuarelTextureCoordinatesTable* TextureCoordinatesTable() const { return m_textureCoordinates; }
    CQuarelID GeometyDefinitionID() const { return m_definition; }

protected:
    CQuarelSceneNode* CloneNode(CQuarelDocument* document) const override;

private:
    CQuarelGeometry* m_geometry = nullptr;
    CQuarelMaterial* m_material = nullptr;
    CQuarelTextureCoordinatesTable* m_textureCoordinates = nullptr;
    CQuarelID m_definition;
};

}  // namespace Quarel
