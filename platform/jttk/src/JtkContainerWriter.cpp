#include "JtkContainerFile.h"
#include "JtkEntityFactory.h"

#include <google/protobuf/arena.h>

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Turns a JT tree into container bodies: one, or in the multi-file layout an
// assembly body plus one body per part that has shapes.

namespace jtk_container {
namespace {

// Fills one body's attribute and shape tables, each entity once.
class Tables {
public:
    explicit Tables(Body& body) : m_body(body) {}

    void attributes(const JtkAttribHolder& holder, google::protobuf::RepeatedPtrField<Attribute>* out) {
        for (auto* a : holder.attribs()) {
            Attribute* at = out->Add();
            at->set_table(a->typeID() == JtkTRANSFORM  ? Attribute::TRANSFORM
                          : a->typeID() == JtkMATERIAL ? Attribute::MATERIAL
                                                       : Attribute::TEXTURE);
            at->set_index(index(a));
        }
    }

    void shapes(const JtkPart& part, Node& node) {
        for (int lod = 0; lod < part.numPolyLODs(); ++lod) {
            Lod* out = node.add_lods();
            for (int i = 0; i < part.numPolyShapes(lod); ++i) out->add_shape_sets(shape(*part.getPolyShape(lod, i)));
        }
    }

private:
    unsigned index(const JtkAttrib* a) {
        // An attribute with one reference has one holder and is met once:
        // only shared ones need the look-up.
        const bool shared = a->refCount() > 1;
        auto found = shared ? m_index.find(a) : m_index.end();
        if (found != m_index.end()) return found->second;
        unsigned i = 0;
        if (a->typeID() == JtkTRANSFORM) {
            i = m_body.transforms_size();
            double e[16];
            static_cast<const JtkTransform*>(a)->getTElements(e);
            auto* out = m_body.add_transforms();
            for (double v : e) out->add_elements(v);
        } else if (a->typeID() == JtkMATERIAL) {
            i = m_body.materials_size();
            auto* m = static_cast<const JtkMaterial*>(a);
            auto* out = m_body.add_materials();
            float c[4];
            auto put = [&](google::protobuf::RepeatedField<float>* f) { f->Add(c, c + 4); };
            m->getAmbientColor(c), put(out->mutable_ambient());
            m->getDiffuseColor(c), put(out->mutable_diffuse());
            m->getSpecularColor(c), put(out->mutable_specular());
            m->getEmissionColor(c), put(out->mutable_emission());
            out->set_shininess(m->getShininess());
        } else {
            i = m_body.textures_size();
            texture(*static_cast<const JtkTexImage*>(a), *m_body.add_textures());
        }
        if (shared) m_index.emplace(a, i);
        return i;
    }

    static void texture(const JtkTexImage& t, Texture& out) {
        out.set_kind(t.textureKind());
        out.set_setting(t.textureSetting());
        std::unique_ptr<JtkTexImageDescription, void (*)(JtkTexImageDescription*)> d(
            JtkEntityFactory::createTexImageDescription(), [](JtkTexImageDescription* p) {
                p->ref();
                p->unref();
            });
        t.fillDescription(d.get());
        int dims, h, w, depth;
        d->getSize(dims, h, w, depth);
        out.set_dimensions(dims), out.set_height(h), out.set_width(w), out.set_depth(depth);
        out.set_pixel_data_type(d->getPixelDataType());
        out.set_pixel_format(d->getPixelFormat());
        for (int i = 0; i < d->numImages(); ++i)
            out.add_images(reinterpret_cast<const char*>(d->getPixels(i)), d->getPixelsSize(i));
    }

    unsigned shape(const JtkShape& s) {
        const bool shared = s.refCount() > 1;
        auto found = shared ? m_shapeIndex.find(&s) : m_shapeIndex.end();
        if (found != m_shapeIndex.end()) return found->second;
        unsigned i = m_body.shape_sets_size();
        ShapeSet* out = m_body.add_shape_sets();
        out->set_type(s.typeID());
        int nb, cb, tb;
        s.getBindings(nb, cb, tb);
        out->set_normal_binding(nb), out->set_color_binding(cb), out->set_texture_binding(tb);
        attributes(s, out->mutable_attributes());
        for (const auto& st : s.strips()) {
            Strip* o = out->add_strips();
            o->mutable_vertices()->Add(st.vertices.begin(), st.vertices.end());
            o->mutable_normals()->Add(st.normals.begin(), st.normals.end());
            o->mutable_colors()->Add(st.colors.begin(), st.colors.end());
            o->mutable_tex_coords()->Add(st.texCoords.begin(), st.texCoords.end());
        }
        if (shared) m_shapeIndex.emplace(&s, i);
        return i;
    }

    Body& m_body;
    std::unordered_map<const JtkAttrib*, unsigned> m_index;
    std::unordered_map<const JtkShape*, unsigned> m_shapeIndex;
};

void properties(const JtkHierarchy& h, Node& node) {
    for (int i = 0; i < h.numProperties(); ++i) {
        JtkString key;
        JtkProperty* v = nullptr;
        h.getProperty(i, key, v);
        Property* p = node.add_properties();
        p->set_key(key.str());
        p->set_type(v->valueType());
        switch (v->valueType()) {
            case JtkProperty::INTEGER:
                p->set_integer(v->getInt());
                break;
            case JtkProperty::FLOAT:
                p->set_real(v->getFloat());
                break;
            case JtkProperty::DATE: {
                short d[6];
                v->getDate(d);
                for (short x : d) p->add_date(x);
                break;
            }
            default:
                p->set_text(v->getString().str());
        }
    }
}

}  // namespace

std::string safeFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out.push_back(c == '/' || c == '\\' || c < 0x20 || c == 0x7F ? '_' : char(c));
    if (out.empty() || out == "." || out == "..") out = "unnamed";
    if (out.compare(0, 1, ".") == 0) out[0] = '_';
    return out;
}

std::string shortFileBase(const std::string& base) {
    // Room for "_" and ten digits of a counter, and ".jt".
    constexpr size_t kRoom = kMaxFileNameBytes - 11 - 3;
    if (base.size() <= kRoom) return base;
    unsigned long long hash = 14695981039346656037ull;  // FNV-1a, 64 bits
    for (unsigned char c : base) hash = (hash ^ c) * 1099511628211ull;
    char tag[18];
    std::snprintf(tag, sizeof tag, "~%016llx", hash);
    // The start, cut before a UTF-8 continuation byte so no character is split.
    size_t keep = kRoom - (sizeof tag - 1);
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return base.substr(0, keep) + tag;
}

namespace {

// Unique part file names: the first use of a base name takes it plainly,
// later ones the next free "_N". Each base remembers the last N it gave, so
// N equal names cost N look-ups, not N squared; the names are the same as
// searching from 2 each time, because taken names are never given back.
class FileNames {
public:
    explicit FileNames(const std::string& reserved) { m_taken.insert(reserved); }
    std::string take(const std::string& nodeName) {
        const std::string base = shortFileBase(safeFileName(nodeName));
        std::string file = base + ".jt";
        if (m_taken.count(file)) {
            int& n = m_next.emplace(base, 2).first->second;
            while (m_taken.count(file = base + "_" + std::to_string(n) + ".jt")) ++n;
            ++n;
        }
        m_taken.insert(file);
        return file;
    }

private:
    std::unordered_set<std::string> m_taken;
    std::unordered_map<std::string, int> m_next;
};

}  // namespace

bool writeTree(JtkHierarchy* root, const std::string& folder, bool multiFile, bool withShapes,
               std::vector<std::pair<std::string, std::string>>& files, std::string& error) {
    // The messages of a large tree, made and freed one by one, cost more in
    // the allocator than in the writing: they come from one arena.
    google::protobuf::Arena arena;
    Body& body = *google::protobuf::Arena::CreateMessage<Body>(&arena);
    Tables tables(body);
    // Nodes in walk order, parents before children, each with its parent's
    // place: a parent's children come in their order, so the walk gives
    // their indexes without a look-up. Only the nodes that instances show
    // are looked up by address.
    std::vector<const JtkHierarchy*> order;
    std::vector<int> parentOf;
    std::unordered_set<const JtkHierarchy*> shown;
    struct Pending {
        const JtkHierarchy* node;
        int depth, parent;
    };
    std::vector<Pending> stack{{root, 0, -1}};
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        if (p.depth > kMaxDepth) {
            error = "the tree nests deeper than " + std::to_string(kMaxDepth) +
                    " levels, more than the reader takes: nothing written";
            return false;
        }
        const int at = static_cast<int>(order.size());
        order.push_back(p.node);
        parentOf.push_back(p.parent);
        if (p.node->typeID() == JtkINSTANCE) shown.insert(static_cast<const JtkInstance*>(p.node)->original());
        if (p.node->typeID() == JtkASSEMBLY) {
            auto* a = static_cast<const JtkAssembly*>(p.node);
            for (int i = a->numChildren() - 1; i >= 0; --i) stack.push_back({a->child(i), p.depth + 1, at});
        }
    }
    std::unordered_map<const JtkHierarchy*, unsigned> index;
    for (size_t i = 0; i < order.size(); ++i)
        if (shown.count(order[i])) index.emplace(order[i], static_cast<unsigned>(i));
    std::string rootFile = safeFileName(root->name().str()) + ".jt";
    FileNames names(rootFile);
    for (size_t i = 0; i < order.size(); ++i) {
        const JtkHierarchy* h = order[i];
        Node* node = body.add_nodes();
        if (parentOf[i] >= 0) body.mutable_nodes(parentOf[i])->add_children(static_cast<unsigned>(i));
        node->set_type(h->typeID());
        node->set_name(h->name().str());
        node->set_setting(h->setting());
        tables.attributes(*h, node->mutable_attributes());
        properties(*h, *node);
        if (h->typeID() == JtkINSTANCE) {
            auto found = index.find(static_cast<const JtkInstance*>(h)->original());
            if (found == index.end()) {
                error = "instance " + h->name().str() + " shows a node outside the tree";
                return false;
            }
            node->set_original(found->second);
        } else if (h->typeID() == JtkPART && withShapes) {
            auto* part = static_cast<const JtkPart*>(h);
            if (!multiFile) {
                tables.shapes(*part, *node);
                continue;
            }
            const std::string file = names.take(h->name().str());
            node->set_part_file(file);
            Body& partBody = *google::protobuf::Arena::CreateMessage<Body>(&arena);
            Tables partTables(partBody);
            Node* p = partBody.add_nodes();
            p->set_type(JtkPART);
            p->set_name(h->name().str());
            partTables.shapes(*part, *p);
            files.emplace_back(folder + "/" + file, frame(partBody));
        }
    }
    files.emplace(files.begin(), folder + "/" + rootFile, frame(body));
    return true;
}

}  // namespace jtk_container
