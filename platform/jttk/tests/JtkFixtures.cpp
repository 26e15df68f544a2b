/*
 * Builds the sample tree the tests share, turns trees into text for comparison, and reads and
 * writes whole files. The dump walks a tree from the root down, printing each node's settings,
 * attributes and properties on one line and the shapes of a part on lines below it. It prints
 * values and no addresses, so two separately built trees with the same content give the same text.
 * The names and the child order of the sample tree are relied on by tests elsewhere, so changing
 * them means changing those tests.
 */
#include "JtkFixtures.h"

#include "JtkBuild.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace jtk_test {
namespace {

using jtk_build::translation;

JtkMaterial* material(float r, float g, float b, float a) {
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    float d[4] = {r, g, b, a}, amb[4] = {0.1f, 0.2f, 0.3f, 1}, spec[4] = {1, 1, 1, 1}, em[4] = {0, 0, 0.5f, 1};
    m->setDiffuseColor(d);
    m->setAmbientColor(amb);
    m->setSpecularColor(spec);
    m->setEmissionColor(em);
    m->setShininess(12.5f);
    return m;
}

// Printing the bits keeps apart what number formatting or comparison would blur: 0.0f gives
// 00000000 and -0.0f gives 80000000 though they compare equal, and a NaN keeps its payload though
// it does not equal itself. memcpy reads the bits without breaking the aliasing rules.
std::string bits(float f) {
    unsigned u;
    std::memcpy(&u, &f, 4);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", u);
    return buf;
}

std::string bits(double d) {
    unsigned long long u;
    std::memcpy(&u, &d, 8);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", u);
    return buf;
}

// The tag and brackets are written for an empty array too, so a strip without normals shows as n[]
// and differs from one that has them.
void dumpFloats(std::ostream& out, const char* tag, const std::vector<float>& v) {
    out << ' ' << tag << '[';
    for (float f : v) out << bits(f) << ',';
    out << ']';
}

// Attributes appear in the order they are held, so a changed order shows as a difference. Whatever
// is neither a transform nor a material is cast to a texture, so a new attribute type needs a
// branch of its own here.
void dumpAttribs(std::ostream& out, const JtkAttribHolder& h) {
    for (auto* a : h.attribs()) {
        out << " attr" << a->typeID();
        if (a->typeID() == JtkTRANSFORM) {
            double e[16];
            static_cast<JtkTransform*>(a)->getTElements(e);
            for (double d : e) out << ',' << bits(d);
        } else if (a->typeID() == JtkMATERIAL) {
            auto* m = static_cast<JtkMaterial*>(a);
            float c[4];
            // The comma operator makes the getter fill c before the rest of the line prints it,
            // which lets the four colours reuse one array.
            m->getAmbientColor(c), out << " a" << bits(c[0]) << bits(c[1]) << bits(c[2]) << bits(c[3]);
            m->getDiffuseColor(c), out << " d" << bits(c[0]) << bits(c[1]) << bits(c[2]) << bits(c[3]);
            m->getSpecularColor(c), out << " s" << bits(c[0]) << bits(c[1]) << bits(c[2]) << bits(c[3]);
            m->getEmissionColor(c), out << " e" << bits(c[0]) << bits(c[1]) << bits(c[2]) << bits(c[3]);
            out << " sh" << bits(m->getShininess());
        } else {
            auto* t = static_cast<JtkTexImage*>(a);
            JtkTexImageDescription* d = JtkEntityFactory::createTexImageDescription();
            // Holding a reference while the description is in use lets the unref below free it,
            // instead of leaving it for fini.
            d->ref();
            t->fillDescription(d);
            int dims, h, w, depth;
            d->getSize(dims, h, w, depth);
            out << " kind" << t->textureKind() << " set" << t->textureSetting() << " size" << dims << 'x' << h << 'x'
                << w << 'x' << depth << " type" << d->getPixelDataType() << '/' << d->getPixelFormat();
            for (int i = 0; i < d->numImages(); ++i) {
                out << " img";
                // The cast to int prints each byte as a number; without it the stream would write
                // it as a character.
                for (size_t k = 0; k < d->getPixelsSize(i); ++k) out << int(d->getPixels(i)[k]) << '.';
            }
            d->unref();
        }
    }
}

// An instance prints its original's name and does not descend into it, so shared parts are written
// out once, where they really hang. Whatever is neither an instance nor a part is cast to an
// assembly, and its children follow two spaces further in.
void dumpNode(std::ostream& out, const JtkHierarchy* h, int level) {
    out << std::string(level * 2, ' ') << h->typeID() << " '" << h->name().str() << "' set" << h->setting();
    dumpAttribs(out, *h);
    for (int i = 0; i < h->numProperties(); ++i) {
        JtkString key;
        JtkProperty* v;
        h->getProperty(i, key, v);
        // All the getters are called whatever the value type is, so a property that comes back
        // with another type or a stray value changes the text.
        out << " prop'" << key.str() << "'=" << v->valueType() << ':' << v->getString().str() << ',' << v->getInt()
            << ',' << bits(v->getFloat());
        short d[6];
        v->getDate(d);
        for (short x : d) out << ',' << x;
    }
    out << '\n';
    if (h->typeID() == JtkINSTANCE) {
        out << std::string(level * 2 + 2, ' ') << "of '" << static_cast<const JtkInstance*>(h)->original()->name().str()
            << "'\n";
    } else if (h->typeID() == JtkPART) {
        auto* p = static_cast<const JtkPart*>(h);
        for (int lod = 0; lod < p->numPolyLODs(); ++lod)
            for (int i = 0; i < p->numPolyShapes(lod); ++i) {
                const JtkShape* s = p->getPolyShape(lod, i);
                int nb, cb, tb;
                s->getBindings(nb, cb, tb);
                out << std::string(level * 2 + 2, ' ') << "lod" << lod << " shape" << s->typeID() << " b" << nb << cb
                    << tb;
                dumpAttribs(out, *s);
                for (const auto& st : s->strips()) {
                    dumpFloats(out, "v", st.vertices);
                    dumpFloats(out, "n", st.normals);
                    dumpFloats(out, "c", st.colors);
                    dumpFloats(out, "t", st.texCoords);
                }
                out << '\n';
            }
    } else {
        auto* a = static_cast<const JtkAssembly*>(h);
        for (int i = 0; i < a->numChildren(); ++i) dumpNode(out, a->child(i), level + 1);
    }
}

}  // namespace

JtkHierarchy* makeRichTree() {
    JtkAssembly* root = JtkEntityFactory::createAssembly("Root");
    root->setSetting(5);
    root->addAttrib(translation(1, 2, 3));
    root->addProperty("Designer::", JtkEntityFactory::createStringProperty("Ann \xC3\xA9"));
    root->addProperty("Count", JtkEntityFactory::createIntProperty(-7));
    root->addProperty("Material::", JtkEntityFactory::createFloatProperty(-2.9f));
    short date[6] = {2017, 5, 3, 14, 7, 9};
    root->addProperty("Created", JtkEntityFactory::createDateProperty(date));

    JtkMaterial* shared = material(0.5f, 0.25f, 1.0f, 1.0f);
    JtkPart* p = JtkEntityFactory::createPart("P");
    p->addAttrib(translation(10, 0, 0));
    p->addAttrib(shared);

    JtkShape* tri = JtkEntityFactory::createTriStripSet(1, 0, 1);
    tri->addAttrib(
        jtk_build::texture(JtkPIXEL_RGBA, 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128}));
    // The NaN is put together from its bits so that its payload is known. It goes into the last
    // vertex beside a -0.0f, and both survive a round trip only if floats are stored by their bits
    // and not by way of text or arithmetic.
    float nan;
    unsigned payload = 0x7fc01234u;
    std::memcpy(&nan, &payload, 4);
    const float v5[15] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, nan, 2, -0.0f};
    const float n5[15] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    const float t5[10] = {0, 0, 1, 0, 0, 1, 1, 1, 0.5f, 0.5f};
    // The counts are numbers of vertices, not floats: 15 floats make 5 positions or normals, and
    // 10 make 5 texture coordinates.
    tri->addPrimitive(v5, 5, n5, 5, nullptr, 0, t5, 5);
    const float v3[9] = {5, 5, 5, 6, 5, 5, 5, 6, 5};
    const float c3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // This strip has colours and no normals, the reverse of the first, so one shape set holds both
    // filled and empty arrays of each kind.
    tri->addPrimitive(v3, 3, nullptr, 0, c3, 3);
    p->addPolyShape(tri, 0);
    JtkShape* line = JtkEntityFactory::createLineStripSet();
    const float l4[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    line->addPrimitive(l4, 4);
    p->addPolyShape(line, 0);
    JtkShape* coarse = JtkEntityFactory::createTriStripSet(0, 0, 0);
    coarse->addPrimitive(v3, 3);
    p->addPolyShape(coarse, 1);
    root->addChild(p);

    JtkAssembly* sub = JtkEntityFactory::createAssembly("Sub");
    JtkPart* q = JtkEntityFactory::createPart("Q");
    JtkShape* qs = JtkEntityFactory::createTriStripSet(1, 0, 0);
    qs->addAttrib(shared);
    // Three normals are taken, so just the first nine floats of n5 are used.
    qs->addPrimitive(v3, 3, n5, 3);
    q->addPolyShape(qs, 0);
    sub->addChild(q);
    root->addChild(sub);

    JtkInstance* i = JtkEntityFactory::createInstance(p);
    i->setName("I");
    i->addAttrib(translation(0, 20, 0));
    i->addAttrib(material(0, 1, 0, 0.5f));
    root->addChild(i);
    JtkInstance* j = JtkEntityFactory::createInstance(sub);
    j->setName("J");
    root->addChild(j);
    return root;
}

std::string dumpTree(const JtkHierarchy* root) {
    std::ostringstream out;
    if (root) dumpNode(out, root, 0);
    return out.str();
}

// An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six X characters in place, so
// pattern holds the real path afterwards.
std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/jttk-test-XXXXXX";
    if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// Replaces any existing content. The stream is a temporary that closes at the end of the
// statement, so the bytes can be read back as soon as this returns.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace jtk_test
