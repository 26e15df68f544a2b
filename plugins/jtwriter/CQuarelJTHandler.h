#pragma once
// Writes a host document as a JT tree through the toolkit: one handler per
// export.
#include "CQuarel3DObject.h"
#include "CQuarelDocument.h"
#include "CQuarelMaterial.h"
#include "CQuarelNodeVisitor.h"
#include "JtkEntityFactory.h"

#include <map>

namespace Quarel {

class CQuarelJTHandler : public CQuarelNodeVisitor {
public:
    explicit CQuarelJTHandler(CQuarelDocument* document) : m_document(document) {}
    void setExportMethod(int method) { m_exportMethod = method; }
    // Builds and writes the document's JT tree; true when the toolkit's
    // export reports success.
    bool Export(CQuarelDocument* document, CQuarelString file, CQuarelMatrix matrix);

    bool Apply(CQuarelSceneNode* node, CQuarelMatrix& matrix, CQuarelSceneNode* parent) override;

    bool create3DObject(CQuarel3DObject* object, CQuarelMatrix& matrix, CQuarelSceneNode* parent);
    bool createAssembly(CQuarelSceneNode* node, CQuarelMatrix& matrix, CQuarelSceneNode* parent);
    void processMaterial(CQuarelMaterial* material, JtkHierarchy* node);
    void processGeometry(CQuarel3DObject* object, JtkShape* set);
    void processPolyLine(CQuarel3DObject* object, JtkShape* set);

    static constexpr int kMethodUnset = -1;

private:
    void attach(JtkHierarchy* node, CQuarelSceneNode* parent);

    std::map<CQuarelString, JtkPart*> m_geometries;
    std::map<CQuarelSceneNode*, JtkHierarchy*> m_nodes;
    std::map<CQuarelMaterial*, JtkMaterial*> m_materials;
    std::map<CQuarelMaterial*, JtkTexImage*> m_textures;
    int m_exportMethod = kMethodUnset;
    CQuarelDocument* m_document;
    JtkAssembly* m_root = nullptr;
};

CQuarelString strcvt(const JtkString& text);

}  // namespace Quarel
