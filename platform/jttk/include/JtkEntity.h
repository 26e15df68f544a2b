#pragma once
// Base classes of the JT toolkit stand-in: entities, reference counting,
// strings and the data a hierarchy node keeps for its client.
#include <string>

#define JTK_API __attribute__((visibility("default")))

// Entity sub-type codes.
enum JtkSubType { JtkENTITY = 1, JtkREFCOUNTED = 2 };

// Type codes of the toolkit's objects.
enum JtkTypeID {
    JtkTRI_STRIP_SET = 22,
    JtkLINE_STRIP_SET = 23,
    JtkMATERIAL = 29,
    JtkTRANSFORM = 30,
    JtkTEXIMAGE = 31,
    JtkPROPERTY = 32,
    JtkTEXIMAGE_DESCRIPTION = 33,
    JtkASSEMBLY = 35,
    JtkPART = 36,
    JtkINSTANCE = 37,
    JtkCAD_IMPORTER = 40,
    JtkCAD_EXPORTER = 41,
    JtkTRAVERSER = 42,
};

class JTK_API JtkEntity {
public:
    virtual ~JtkEntity();
    virtual int typeID() const = 0;
    // 1: every entity; 2: the entity is reference-counted.
    virtual int isOfSubType(int subType) const { return subType == JtkENTITY; }
};

// Made by the entity factory, deleted when the last reference goes or, for
// whatever is left, by JtkEntityFactory::fini.
class JTK_API JtkRefCounted : public JtkEntity {
public:
    int isOfSubType(int subType) const override { return subType == JtkENTITY || subType == JtkREFCOUNTED; }
    void ref() { ++m_refs; }
    void unref();
    int refCount() const { return m_refs; }

    // Drops a reference one entity holds on another; a no-op while the
    // factory tears entities down itself.
    static void release(JtkRefCounted* other);

protected:
    JtkRefCounted();
    ~JtkRefCounted() override;
    static bool factoryTearingDown();

private:
    friend class JtkEntityFactory;
    int m_refs = 0;
    // The factory's list of live entities, so that tracking costs no look-up.
    JtkRefCounted* m_prevLive = nullptr;
    JtkRefCounted* m_nextLive = nullptr;
};

class JTK_API JtkString {
public:
    JtkString() = default;
    JtkString(const char* text) : m_text(text ? text : "") {}
    JtkString(std::string text) : m_text(std::move(text)) {}
    const char* getString() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    bool operator==(const JtkString& o) const { return m_text == o.m_text; }

private:
    std::string m_text;
};

// What a client keeps on a hierarchy node; the node owns it.
class JTK_API JtkClientData {
public:
    virtual ~JtkClientData();
};
