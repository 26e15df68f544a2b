#include "CQuarelJTHandler.h"

namespace Quarel {

CQuarelJTHandler* CQuarelJTHandler::m_instance = nullptr;

CQuarelJTHandler* CQuarelJTHandler::getInstance() {
    if (!m_instance) m_instance = new CQuarelJTHandler();
    return m_instance;
}

void CQuarelJTHandler::reset() {
    m_parts.clear();
    m_assemblies.clear();
    m_colorMaterials.clear();
    m_textureMaterials.clear();
    m_ownMaterialTables.clear();
    m_currentMaterial = m_previousMaterial = nullptr;
    m_document = nullptr;
}

namespace {

void takeRef(JtkEntity* e) {
    if (e && e->isOfSubType(JtkREFCOUNTED)) static_cast<JtkRefCounted*>(e)->ref();
}

void dropRef(JtkEntity* e) {
    if (e && e->isOfSubType(JtkREFCOUNTED)) static_cast<JtkRefCounted*>(e)->unref();
}

}  // namespace

CQuarelDocument* CQuarelJTHandler::Import(const CQuarelString& fileName) {
    // The directory and the polyline flag stay as set before the call.
    reset();

    JtkEntityFactory::init(0, 0, nullptr);
    JtkCADImporter* importer = JtkEntityFactory::createCADImporter();
    if (importer) {
        takeRef(importer);
        importer->setBrepLoadOption(0);
        importer->setShapeLoadOption(1);
        m_document = CQuarelDocument::Create(true);
        JtkHierarchy* root = importer->import(JtkString(static_cast<const char*>(fileName)));
        takeRef(root);
        if (root) {
            JtkTraverser* traverser = JtkEntityFactory::createTraverser();
            if (traverser) {
                takeRef(traverser);
                traverser->setupPreActionCallback(traversal);
                traverser->setupPostActionCallback(postTraversal);
                traverser->traverseGraph(root, nullptr);
                dropRef(traverser);
            }
        }
        dropRef(root);
        dropRef(importer);
    }
    JtkEntityFactory::fini();
    return m_document;
}

int CQuarelJTHandler::traversal(JtkHierarchy* node, int, JtkClientData* clientData) {
    CQuarelJTHandler* h = getInstance();
    JtkTexImage* texture = node->getTexImage();
    if (texture) h->processTexMaterial(texture);
    JtkMaterial* material = node->getMaterial();
    if (!texture && material) h->processColorMaterial(material);
    switch (node->typeID()) {
        case JtkASSEMBLY: h->processAssembly(node, clientData); break;
        case JtkPART: h->processPart(node, clientData); break;
        case JtkINSTANCE: h->processInstance(node); break;
        default: break;
    }
    return 1;
}

int CQuarelJTHandler::postTraversal(JtkHierarchy*, int, JtkClientData*) {
    getInstance()->resetMaterial();
    return 1;
}

void CQuarelJTHandler::processShape(JtkShape* shape, JtkClientData* clientData) {
    if (shape->typeID() == JtkLINE_STRIP_SET) handleLine(shape, clientData);
    else handleStripe(shape, clientData);
}

void CQuarelJTHandler::makeCurrent(CQuarelMaterial* material, bool isNew) {
    if (isNew) m_previousMaterial = m_currentMaterial;
    m_currentMaterial = material;
}

}  // namespace Quarel
