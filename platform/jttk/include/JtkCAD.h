#pragma once
#include "JtkHierarchy.h"

// Reads a container file into a JT tree.
class JTK_API JtkCADImporter : public JtkRefCounted {
public:
    int typeID() const override { return JtkCAD_IMPORTER; }
    // 0: no exact boundary representation (this toolkit has none).
    void setBrepLoadOption(int option) { m_brepOption = option; }
    // 1: read the shape sets of every part.
    void setShapeLoadOption(int option) { m_shapeOption = option; }
    // The root node, or null with lastError() saying why.
    JtkHierarchy* import(const JtkString& fileName);
    const JtkString& lastError() const { return m_lastError; }

private:
    friend class JtkEntityFactory;
    JtkCADImporter() = default;
    int m_brepOption = 1;
    int m_shapeOption = 0;
    JtkString m_lastError;
};

// Writes a JT tree as a container: one file, or an assembly file with one
// file per part beside it.
class JTK_API JtkCADExporter : public JtkRefCounted {
public:
    enum { MULTI_FILE = 4, SINGLE_FILE = 7 };
    int typeID() const override { return JtkCAD_EXPORTER; }
    void setOutputFolder(const JtkString& folder) { m_folder = folder; }
    void setFileLayout(int layout) { m_layout = layout; }
    // 1: write the shape sets; any other value writes the tree alone.
    void setWriteOption(int option) { m_writeShapes = option; }
    // 1 on success; otherwise lastError() says why and no file is replaced.
    int exportTree(JtkHierarchy* root);
    const JtkString& lastError() const { return m_lastError; }

private:
    friend class JtkEntityFactory;
    JtkCADExporter() = default;
    JtkString m_folder;
    int m_layout = SINGLE_FILE;
    int m_writeShapes = 1;
    JtkString m_lastError;
};

// Walks a JT tree: the pre-order callback before a node's children, the
// post-order one after. Instances are leaves: their original is not entered.
class JTK_API JtkTraverser : public JtkRefCounted {
public:
    using Callback = int (*)(JtkHierarchy* node, int level, JtkClientData* clientData);
    int typeID() const override { return JtkTRAVERSER; }
    void setupPreActionCallback(Callback callback) { m_pre = callback; }
    void setupPostActionCallback(Callback callback) { m_post = callback; }
    // A callback returning 0 stops the walk.
    int traverseGraph(JtkHierarchy* root, JtkClientData* clientData = nullptr);

private:
    friend class JtkEntityFactory;
    JtkTraverser() = default;
    int visit(JtkHierarchy* node, int level, JtkClientData* clientData);
    Callback m_pre = nullptr;
    Callback m_post = nullptr;
};
