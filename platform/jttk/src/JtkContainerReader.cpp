/*
 * Reads a container in two phases: a check of the parsed body, then the making of entities from
 * it. The making phase indexes tables and casts nodes without testing again, so it relies on
 * checkBody having passed for the same body. Part files go through the same check before the first
 * entity is made. Nodes are then made in three passes, since the table may name a node before its
 * own entry. Attributes and shape sets come from a builder per body, which makes a table entry
 * once and shares it among its users.
 */
#include "JtkContainerFile.h"
#include "JtkEntityFactory.h"

#include <limits>
#include <map>
#include <memory>
#include <vector>

// Turns a container body into a JT tree. Everything is checked before any
// entity is made, so a bad file makes nothing and reports why.

namespace jtk_container {
namespace {

// The cap is 2^28 bytes for one image and is itself allowed: 8192 x 8192 RGBA in bytes is 2^26 *
// 4, exactly the cap.
constexpr unsigned long long kMaxPixelBytes = 1ull << 28;

using Attributes = google::protobuf::RepeatedPtrField<Attribute>;

// Works on the caller's body and error string by reference. The first failure sets the message and
// returns false through all the callers, so one reason is reported.
struct Checker {
    const Body& body;
    std::string& error;

    bool fail(const std::string& what) {
        error = what;
        return false;
    }

    bool attributes(const Attributes& attrs, const std::string& owner) {
        for (const auto& a : attrs) {
            // An unknown table gets size -1 and is refused here. Builder::attribute depends on
            // that, because its default case takes whatever is neither transform nor material as a
            // texture.
            int size = a.table() == Attribute::TRANSFORM  ? body.transforms_size()
                       : a.table() == Attribute::MATERIAL ? body.materials_size()
                       : a.table() == Attribute::TEXTURE  ? body.textures_size()
                                                          : -1;
            if (size < 0) return fail(owner + ": unknown attribute table");
            if (a.index() >= static_cast<unsigned>(size)) return fail(owner + ": attribute index past its table");
        }
        return true;
    }

    bool tables() {
        // The count must be exact because setTElements copies 16 doubles from a bare pointer and
        // cannot see how many there are.
        for (int i = 0; i < body.transforms_size(); ++i)
            if (body.transforms(i).elements_size() != 16)
                return fail("transform " + std::to_string(i) + ": not 16 elements");
        for (int i = 0; i < body.materials_size(); ++i) {
            const Material& m = body.materials(i);
            if (m.ambient_size() != 4 || m.diffuse_size() != 4 || m.specular_size() != 4 || m.emission_size() != 4)
                return fail("material " + std::to_string(i) + ": colours need 4 channels");
        }
        for (int i = 0; i < body.textures_size(); ++i)
            if (!texture(body.textures(i), "texture " + std::to_string(i))) return false;
        for (int i = 0; i < body.shape_sets_size(); ++i)
            if (!shapeSet(body.shape_sets(i), "shape set " + std::to_string(i))) return false;
        return true;
    }

    bool texture(const Texture& t, const std::string& owner) {
        if (t.height() < 0 || t.width() < 0 || t.depth() < 0 || t.dimensions() < 0 || t.dimensions() > 3)
            return fail(owner + ": negative or impossible size");
        int bpp = JtkBytesPerPixel(t.pixel_data_type(), t.pixel_format());
        // A texture without images may have an unknown pixel layout, as there are no bytes to
        // measure.
        if (bpp == 0 && t.images_size() > 0) return fail(owner + ": unknown pixel type or format");
        unsigned long long bytes = static_cast<unsigned long long>(t.height()) * static_cast<unsigned>(t.width());
        // Height and width are below 2^31 each, so this product fits; the
        // further factors are checked against the cap one by one.
        unsigned long long depth = t.depth() > 0 ? static_cast<unsigned>(t.depth()) : 1;
        // A factor is multiplied in only after the product so far has passed the cap, so no step
        // can exceed 2^28 * 2^31 = 2^59 and overflow 64 bits. A depth of 0 counts as 1: 1024 x 512
        // RGB in bytes gives 524288 * 1 * 3 = 1572864.
        if (bytes > kMaxPixelBytes || (bytes *= depth) > kMaxPixelBytes || (bytes *= bpp) > kMaxPixelBytes)
            return fail(owner + ": image larger than the toolkit takes");
        for (const auto& image : t.images())
            if (image.size() != bytes)
                return fail(owner + ": pixel data does not match width x height x bytes per pixel");
        return true;
    }

    bool shapeSet(const ShapeSet& s, const std::string& owner) {
        if (s.type() != JtkTRI_STRIP_SET && s.type() != JtkLINE_STRIP_SET) return fail(owner + ": unknown type");
        if (!attributes(s.attributes(), owner)) return false;
        // The builder divides these lengths into whole values, so a remainder would be lost
        // without notice: 7 vertex floats would become 2 vertices.
        for (const auto& strip : s.strips())
            if (strip.vertices_size() % 3 || strip.normals_size() % 3 || strip.colors_size() % 3 ||
                strip.tex_coords_size() % 2)
                return fail(owner + ": strip arrays of a partial value");
        return true;
    }

    bool nodes(bool multiFile) {
        const int n = body.nodes_size();
        if (n == 0) return fail("the container has no root node");
        // The parent's index for each node, or -1 while none has claimed it.
        std::vector<int> parent(n, -1);
        for (int i = 0; i < n; ++i) {
            const Node& node = body.nodes(i);
            std::string owner = "node " + std::to_string(i);
            if (node.type() != JtkASSEMBLY && node.type() != JtkPART && node.type() != JtkINSTANCE)
                return fail(owner + ": unknown node type");
            if (!attributes(node.attributes(), owner)) return false;
            for (const auto& p : node.properties()) {
                // property() makes a string of a type it has no case for, so unknown types have to
                // be stopped here.
                if (p.type() < 0 || p.type() > 3) return fail(owner + ": unknown property type");
                if (p.type() == JtkProperty::DATE) {
                    if (p.date_size() != 6) return fail(owner + ": a date needs six numbers");
                    // property() narrows these numbers to short; one outside the range would turn
                    // into another date.
                    for (int v : p.date())
                        if (v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max())
                            return fail(owner + ": date number out of range");
                }
            }
            if (node.children_size() && node.type() != JtkASSEMBLY)
                return fail(owner + ": only assemblies have children");
            // A child may have a higher or lower index than its parent. A node listed twice by the
            // same assembly, such as children 2 and 2, also fails as having two parents. Refusing
            // index 0 keeps the root parentless, which the walk below needs.
            for (unsigned c : node.children()) {
                if (c >= static_cast<unsigned>(n)) return fail(owner + ": child index past the node table");
                if (c == 0) return fail(owner + ": the root cannot be a child");
                if (parent[c] >= 0) return fail("node " + std::to_string(c) + " has two parents");
                parent[c] = i;
            }
            if (node.type() != JtkPART && (node.lods_size() || !node.part_file().empty()))
                return fail(owner + ": only parts have shapes");
            for (const auto& lod : node.lods())
                for (unsigned s : lod.shape_sets())
                    if (s >= static_cast<unsigned>(body.shape_sets_size()))
                        return fail(owner + ": shape set index past its table");
            // buildTree sets multiFile from the body it is given but passes false for part files,
            // so a part file cannot name a further one.
            if (!node.part_file().empty() && !multiFile) return fail(owner + ": part file in a single-file container");
            if (node.type() == JtkINSTANCE) {
                if (node.original() >= static_cast<unsigned>(n)) return fail(owner + ": instance of a missing node");
                if (node.original() == static_cast<unsigned>(i)) return fail(owner + ": instance of itself");
                // The target may stand later in the table. Since it cannot be an instance,
                // buildTree can make all instances in one pass after the other nodes.
                int t = body.nodes(node.original()).type();
                if (t != JtkPART && t != JtkASSEMBLY) return fail(owner + ": instance of neither part nor assembly");
            }
        }
        // Every node one step from the root, at most kMaxDepth deep. With one
        // parent each and a parentless root, an unreached node sits on a cycle
        // or below one.
        std::vector<bool> reached(n, false);
        // Pairs of node index and depth, starting with the root at depth 0. The walk ends even for
        // a body with cycles: a node has at most one parent, so it is pushed at most once, and a
        // cycle cannot be entered from the root.
        std::vector<std::pair<int, int>> stack{{0, 0}};
        reached[0] = true;
        while (!stack.empty()) {
            auto [i, depth] = stack.back();
            stack.pop_back();
            // Depth 256 still passes and 257 fails, the same limit the writer keeps.
            if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
            for (unsigned c : body.nodes(i).children()) {
                reached[c] = true;
                stack.push_back({static_cast<int>(c), depth + 1});
            }
        }
        for (int i = 0; i < n; ++i)
            if (!reached[i]) return fail("node " + std::to_string(i) + " is not in the tree (a cycle)");
        return true;
    }
};

// A part file name: a plain name inside the assembly's folder.
bool plainFileName(const std::string& name) {
    // The two dot names contain no separator but stand for folders, so the character loop would
    // let them through.
    if (name.empty() || name == "." || name == "..") return false;
    // Read as unsigned char so that bytes from 0x80 up, as in UTF-8 names, are not negative and
    // taken for control characters.
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7F) return false;
    return true;
}

// Makes the entities of one body, each table entry once, on first use.
class Builder {
public:
    // The vectors start as null pointers, one per table entry. The body is kept by reference and
    // must outlive the builder. Destroying the builder leaves the entities alone; they live on
    // through the nodes and shape sets that hold them.
    explicit Builder(const Body& body)
        : m_body(body),
          m_transforms(body.transforms_size()),
          m_materials(body.materials_size()),
          m_textures(body.textures_size()),
          m_shapes(body.shape_sets_size()) {}

    template <class Holder>
    void attach(Holder* holder, const Attributes& attrs) {
        for (const auto& a : attrs) holder->addAttrib(attribute(a));
    }

    JtkShape* shape(unsigned index) {
        // A reference to the table slot, so the assignment below also records the shape set for
        // later users. Nothing resizes the vector, so the slot stays where it is.
        JtkShape*& s = m_shapes[index];
        if (s) return s;
        const ShapeSet& in = m_body.shape_sets(index);
        s = in.type() == JtkLINE_STRIP_SET
                ? JtkEntityFactory::createLineStripSet()
                : JtkEntityFactory::createTriStripSet(in.normal_binding(), in.color_binding(), in.texture_binding());
        attach(s, in.attributes());
        // addPrimitive takes counts of values, not floats: 12 vertex floats are passed as 4
        // vertices, and 8 texture floats as 4 coordinates.
        for (const auto& st : in.strips())
            s->addPrimitive(st.vertices().data(), st.vertices_size() / 3, st.normals().data(), st.normals_size() / 3,
                            st.colors().data(), st.colors_size() / 3, st.tex_coords().data(), st.tex_coords_size() / 2);
        return s;
    }

    void shapes(JtkPart* part, const Node& node) {
        // The position in the node's list is the LOD number, so shape sets stay at their level. A
        // set listed by several LODs or parts is the same entity in all of them.
        for (int lod = 0; lod < node.lods_size(); ++lod)
            for (unsigned s : node.lods(lod).shape_sets()) part->addPolyShape(shape(s), lod);
    }

private:
    JtkAttrib* attribute(const Attribute& a) {
        // The cases follow one pattern: look in the table slot, make and fill the entity if it is
        // null, return it. Two nodes with the same index thus share one attribute.
        switch (a.table()) {
            case Attribute::TRANSFORM: {
                JtkTransform*& t = m_transforms[a.index()];
                if (!t) {
                    t = JtkEntityFactory::createTransform();
                    t->setTElements(m_body.transforms(a.index()).elements().data());
                }
                return t;
            }
            case Attribute::MATERIAL: {
                JtkMaterial*& m = m_materials[a.index()];
                if (!m) {
                    const Material& in = m_body.materials(a.index());
                    m = JtkEntityFactory::createMaterial();
                    m->setAmbientColor(in.ambient().data());
                    m->setDiffuseColor(in.diffuse().data());
                    m->setSpecularColor(in.specular().data());
                    m->setEmissionColor(in.emission().data());
                    m->setShininess(in.shininess());
                }
                return m;
            }
            default: {
                JtkTexImage*& t = m_textures[a.index()];
                if (!t) {
                    const Texture& in = m_body.textures(a.index());
                    t = JtkEntityFactory::createTexImage(in.kind());
                    t->setTextureSetting(in.setting());
                    JtkTexImageDescription* d = JtkEntityFactory::createTexImageDescription();
                    d->setSize(in.dimensions(), in.height(), in.width(), in.depth());
                    d->setPixelType(in.pixel_data_type(), in.pixel_format());
                    d->setImageCount(in.images_size());
                    for (int i = 0; i < in.images_size(); ++i)
                        d->setPixels(i, reinterpret_cast<const unsigned char*>(in.images(i).data()),
                                     in.images(i).size());
                    // The texture copies the description into its own, so d is no longer needed.
                    // Taking and dropping a reference moves its count from 0 to 1 and back, which
                    // deletes it.
                    t->setDescription(d);
                    d->ref();
                    d->unref();
                }
                return t;
            }
        }
    }

    const Body& m_body;
    std::vector<JtkTransform*> m_transforms;
    std::vector<JtkMaterial*> m_materials;
    std::vector<JtkTexImage*> m_textures;
    std::vector<JtkShape*> m_shapes;
};

// A part file's body and the entities made of it.
struct PartFile {
    // By the time build is initialised, parsed has been moved from, so the builder must take
    // *body. That works because body is declared before build; swapping the members would break
    // it.
    explicit PartFile(std::unique_ptr<Body> parsed) : body(std::move(parsed)), build(*body) {}
    // Kept on the heap so that its address survives moving the PartFile into the map; the
    // builder's reference to it would otherwise dangle.
    std::unique_ptr<Body> body;
    Builder build;
};

JtkProperty* property(const Property& p) {
    switch (p.type()) {
        case JtkProperty::INTEGER:
            return JtkEntityFactory::createIntProperty(p.integer());
        case JtkProperty::FLOAT:
            return JtkEntityFactory::createFloatProperty(p.real());
        case JtkProperty::DATE: {
            short d[6];
            // checkBody has already made sure of six numbers within the range of short.
            for (int i = 0; i < 6; ++i) d[i] = static_cast<short>(p.date(i));
            return JtkEntityFactory::createDateProperty(d);
        }
        default:
            return JtkEntityFactory::createStringProperty(JtkString(p.text()));
    }
}

}  // namespace

bool checkBody(const Body& body, bool multiFile, std::string& error) {
    Checker c{body, error};
    // Nodes are not looked at when a table fails, so the message is about the table.
    return c.tables() && c.nodes(multiFile);
}

JtkHierarchy* readTree(const std::string& path, bool withShapes, std::string& error) {
    Body body;
    if (!readBody(path, body, error)) return nullptr;
    return buildTree(body, path, withShapes, error);
}

JtkHierarchy* buildTree(const Body& body, const std::string& path, bool withShapes, std::string& error) {
    bool multiFile = false;
    // One node with a part file is enough to make the whole container multi-file; parts with their
    // own shape sets may stand beside it.
    for (const auto& n : body.nodes()) multiFile = multiFile || !n.part_file().empty();
    if (!checkBody(body, multiFile, error)) {
        error += ": " + path;
        return nullptr;
    }
    // Part files of a multi-file assembly, each read and checked once
    // however many parts name it; their parts share its shape sets.
    std::string folder = path.substr(0, path.find_last_of('/') + 1);
    // Keyed by file name. The folder keeps its trailing slash, as "a/b/" from "a/b/x.jt". For a
    // path without a slash, npos + 1 wraps to 0 and the folder is empty, so names resolve against
    // the current directory.
    std::map<std::string, PartFile> partFiles;
    // Without shapes the part files are not opened, so the tree alone can be read even when they
    // are absent.
    if (withShapes)
        for (const auto& node : body.nodes()) {
            const std::string& file = node.part_file();
            if (file.empty() || partFiles.count(file)) continue;
            // Tested before the name is joined to the folder, so a name such as "../x.jt" is never
            // opened.
            if (!plainFileName(file)) {
                error = "part file outside the assembly's folder: " + file;
                return nullptr;
            }
            auto part = std::make_unique<Body>();
            if (!readBody(folder + file, *part, error)) return nullptr;
            if (!checkBody(*part, false, error)) {
                error += ": " + folder + file;
                return nullptr;
            }
            if (part->nodes_size() != 1 || part->nodes(0).type() != JtkPART) {
                error = "a part file holds exactly one part: " + folder + file;
                return nullptr;
            }
            partFiles.emplace(file, PartFile(std::move(part)));
        }

    Builder build(body);
    // Runs parallel to the node table. Slots of instances stay null until the second pass.
    std::vector<JtkHierarchy*> made(body.nodes_size(), nullptr);
    for (int i = 0; i < body.nodes_size(); ++i) {
        const Node& in = body.nodes(i);
        JtkString name(in.name());
        if (in.type() == JtkASSEMBLY)
            made[i] = JtkEntityFactory::createAssembly(name);
        else if (in.type() == JtkPART)
            made[i] = JtkEntityFactory::createPart(name);
    }
    // Instances after the nodes they show (which may come later in the table).
    for (int i = 0; i < body.nodes_size(); ++i) {
        const Node& in = body.nodes(i);
        if (in.type() != JtkINSTANCE) continue;
        // The original is a part or assembly by the check, so the first pass has made it.
        made[i] = JtkEntityFactory::createInstance(made[in.original()]);
        made[i]->setName(JtkString(in.name()));
    }
    // By now all nodes exist, so children can be linked whichever way their indices point.
    for (int i = 0; i < body.nodes_size(); ++i) {
        const Node& in = body.nodes(i);
        JtkHierarchy* node = made[i];
        node->setSetting(in.setting());
        build.attach(node, in.attributes());
        for (const auto& p : in.properties()) node->addProperty(JtkString(p.key()), property(p));
        if (in.type() == JtkPART && withShapes) {
            if (!in.part_file().empty()) {
                // The file was loaded above under the same withShapes condition, so at() finds it.
                // From the part file's node only the shape sets are used; name, attributes and
                // properties come from the assembly's node.
                PartFile& part = partFiles.at(in.part_file());
                part.build.shapes(static_cast<JtkPart*>(node), part.body->nodes(0));
            } else {
                build.shapes(static_cast<JtkPart*>(node), in);
            }
        }
        // The cast holds because the check lets only assemblies have children. addChild's result
        // is not needed: one parent per node and no cycles rule out the cases it refuses.
        for (unsigned c : in.children()) static_cast<JtkAssembly*>(node)->addChild(made[c]);
    }
    // Node 0 is the root, and the check proved that the others hang below it. No reference is
    // taken on it here.
    return made[0];
}

}  // namespace jtk_container
