#pragma once
#include "JtkAttributes.h"

#include <vector>

// Attributes kept by nodes and shape sets, each holding a reference.
class JTK_API JtkAttribHolder {
public:
    int numAttribs(int typeID) const;
    // The attribute of the type at the index, or null.
    JtkAttrib* getAttrib(int typeID, int index) const;
    JtkTexImage* getTexImage() const { return static_cast<JtkTexImage*>(getAttrib(JtkTEXIMAGE, 0)); }
    JtkMaterial* getMaterial() const { return static_cast<JtkMaterial*>(getAttrib(JtkMATERIAL, 0)); }
    void addAttrib(JtkAttrib* attrib);
    const std::vector<JtkAttrib*>& attribs() const { return m_attribs; }

protected:
    void releaseAttribs();

private:
    std::vector<JtkAttrib*> m_attribs;
};

// A triangle or line strip set: per strip, vertices (x, y, z), normals
// (x, y, z), colours (r, g, b) and texture coordinates (u, v).
class JTK_API JtkShape : public JtkRefCounted, public JtkAttribHolder {
public:
    struct Strip {
        std::vector<float> vertices, normals, colors, texCoords;
    };
    int typeID() const override { return m_type; }
    // 1: one value per vertex; 0: none.
    void getBindings(int& normalBinding, int& colorBinding, int& textureBinding) const;
    int numPrimitives() const { return static_cast<int>(m_strips.size()); }
    // The arrays of strip `index` with their counts of values (not floats);
    // false for an index out of range.
    bool getInternal(int index, const float*& vertices, int& vertexCount, const float*& normals, int& normalCount,
                     const float*& colors, int& colorCount, const float*& texCoords, int& texCoordCount) const;
    // Appends a strip; counts are of values. Null arrays count as empty.
    void addPrimitive(const float* vertices, int vertexCount, const float* normals = nullptr, int normalCount = 0,
                      const float* colors = nullptr, int colorCount = 0, const float* texCoords = nullptr,
                      int texCoordCount = 0);
    const std::vector<Strip>& strips() const { return m_strips; }

private:
    friend class JtkEntityFactory;
    JtkShape(int type, int normalBinding, int colorBinding, int textureBinding);
    ~JtkShape() override;
    int m_type;
    int m_bindings[3];
    std::vector<Strip> m_strips;
};

class JtkAssembly;

// A node of the JT tree: assembly, part or instance.
class JTK_API JtkHierarchy : public JtkRefCounted, public JtkAttribHolder {
public:
    const JtkString& name() const { return m_name; }
    void setName(const JtkString& name) { m_name = name; }
    JtkAssembly* parent() const { return m_parent; }
    void setClientData(JtkClientData* data);
    JtkClientData* getClientData() const { return m_clientData; }

    int numProperties() const { return static_cast<int>(m_properties.size()); }
    bool getProperty(int index, JtkString& key, JtkProperty*& value) const;
    void addProperty(const JtkString& key, JtkProperty* value);

    void setSetting(int setting) { m_setting = setting; }
    int setting() const { return m_setting; }

protected:
    JtkHierarchy() = default;
    ~JtkHierarchy() override;

private:
    friend class JtkAssembly;
    JtkString m_name;
    JtkAssembly* m_parent = nullptr;
    JtkClientData* m_clientData = nullptr;
    std::vector<std::pair<JtkString, JtkProperty*>> m_properties;
    int m_setting = 0;
    // The next node in the list of children an assembly's destructor still
    // has to release (a node has one parent, so it is on one list at most).
    JtkHierarchy* m_nextReleased = nullptr;
};

class JTK_API JtkAssembly : public JtkHierarchy {
public:
    int typeID() const override { return JtkASSEMBLY; }
    int numChildren() const { return static_cast<int>(m_children.size()); }
    JtkHierarchy* child(int index) const;
    // Adds a node that has no parent yet; false otherwise, or when the node
    // is this assembly or one above it.
    bool addChild(JtkHierarchy* child);

private:
    friend class JtkEntityFactory;
    JtkAssembly() = default;
    ~JtkAssembly() override;
    std::vector<JtkHierarchy*> m_children;
};

class JTK_API JtkPart : public JtkHierarchy {
public:
    int typeID() const override { return JtkPART; }
    int numPolyLODs() const { return static_cast<int>(m_lods.size()); }
    int numPolyShapes(int lod) const;
    JtkShape* getPolyShape(int lod, int index) const;
    void addPolyShape(JtkShape* shape, int lod);

private:
    friend class JtkEntityFactory;
    JtkPart() = default;
    ~JtkPart() override;
    std::vector<std::vector<JtkShape*>> m_lods;
};

class JTK_API JtkInstance : public JtkHierarchy {
public:
    int typeID() const override { return JtkINSTANCE; }
    // The part or assembly this instance shows.
    JtkHierarchy* original() const { return m_original; }

private:
    friend class JtkEntityFactory;
    explicit JtkInstance(JtkHierarchy* original);
    ~JtkInstance() override;
    JtkHierarchy* m_original;
};
