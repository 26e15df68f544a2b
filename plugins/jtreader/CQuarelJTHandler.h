#pragma once
// Builds a host document from a JT file: one import at a time per process.
#include "CQuarelDocument.h"
#include "CQuarelID.h"
#include "CQuarelImporter.h"
#include "CQuarelMaterial.h"
#include "CQuarelSceneNode.h"
#include "CQuarelString.h"
#include "JtkEntityFactory.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Quarel {

class CQuarelJTHandler {
public:
    // What a JT assembly or part keeps of the import: the scene node made
    // for it. The toolkit node owns it.
    class nodeContainer : public JtkClientData {
    public:
        void setNode(CQuarelSceneNode* node) { m_node = node; }
        CQuarelSceneNode* getNode() const { return m_node; }
        void setMaterial(CQuarelMaterial* material) { m_material = material; }
        CQuarelMaterial* getMaterial() const { return m_material; }

    private:
        CQuarelSceneNode* m_node = nullptr;
        CQuarelMaterial* m_material = nullptr;
    };

    static CQuarelJTHandler* getInstance();

    void setTextureOutputDirectory(const CQuarelString& directory) { m_textureOutputDirectory = directory; }
    void setImportPolylines(bool flag) { m_importPolyLines = flag; }
    // What one import may make; zeros take the defaults (defaultBudget).
    void setBudget(const CQuarelImportBudget& budget) { m_requested = budget; }
    // The defaults, taken when the file has been read: as many entities and
    // triangles as the document's int indexes count, and as many bytes as
    // the process can still take (QuarelMemoryRoom), halved for the
    // growing and the allocator's overhead the count leaves out.
    static CQuarelImportBudget defaultBudget();
    // Why the last import failed (empty when it did not), and its warnings.
    const std::string& lastError() const { return m_error; }
    const std::vector<std::string>& lastWarnings() const { return m_warnings; }
    // A new document built from the file (empty when the file cannot be
    // read), or null when the toolkit offers no CAD importer.
    CQuarelDocument* Import(const CQuarelString& fileName);

    static int traversal(JtkHierarchy* node, int level, JtkClientData* clientData);
    static int postTraversal(JtkHierarchy* node, int level, JtkClientData* clientData);

    void reset();
    void resetMaterial() { m_currentMaterial = m_previousMaterial; }
    void processShape(JtkShape* shape, JtkClientData* clientData);

private:
    CQuarelJTHandler() = default;
    ~CQuarelJTHandler() = default;

    void processAssembly(JtkHierarchy* node, JtkClientData* clientData);
    void processPart(JtkHierarchy* node, JtkClientData* clientData);
    void processInstance(JtkHierarchy* node);
    void setUpNode(JtkHierarchy* node, CQuarelSceneNode* sceneNode);
    void handleStripe(JtkShape* shape, JtkClientData* clientData);
    void handleLine(JtkShape* shape, JtkClientData* clientData);
    void processTexMaterial(JtkTexImage* texImage);
    void processColorMaterial(JtkMaterial* material);
    void processInstanceMaterial(CQuarelSceneNode* sceneNode);
    void makeCurrent(CQuarelMaterial* material, bool isNew);
    // Counts what is about to be made against the budget; false (and the
    // walk stops with a reason) when it would pass it.
    bool spend(uint64_t entities, uint64_t triangles, uint64_t bytes, const std::string& what);
    // The texture's file: the next free number in a folder that exists.
    void textureFile(std::string& number, CQuarelString& path);

    static CQuarelJTHandler* m_instance;

    CQuarelString m_textureOutputDirectory;
    bool m_importPolyLines = false;
    std::map<JtkPart*, CQuarelSceneNode*> m_parts;
    std::map<JtkAssembly*, CQuarelSceneNode*> m_assemblies;
    std::map<JtkMaterial*, CQuarelMaterial*> m_colorMaterials;
    std::map<JtkTexImage*, CQuarelMaterial*> m_textureMaterials;
    std::set<CQuarelID> m_ownMaterialTables;
    CQuarelMaterial* m_currentMaterial = nullptr;
    CQuarelMaterial* m_previousMaterial = nullptr;
    CQuarelDocument* m_document = nullptr;

    CQuarelImportBudget m_requested;
    CQuarelImportBudget m_budget;
    CQuarelImportBudget m_spent;
    bool m_stopped = false;
    bool m_textureFolderReady = false;
    std::string m_error;
    std::vector<std::string> m_warnings;
};

// The toolkit string's 8-bit text as a host string.
CQuarelString strcvt(const JtkString& text);
// The node's properties into the scene node's "JtProperties" metadata.
void getMetaData(CQuarelSceneNode* sceneNode, JtkHierarchy* node);
// The node's transforms, last to first, as one local matrix.
CQuarelMatrix localMatrix(JtkHierarchy* node);

}  // namespace Quarel
