// Writes the toolkit container samples the demo imports: one tree, as a
// single file and as an assembly file with its part files.
#include "QuarelToolOptions.h"
#include "JtkBuild.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using jtk_build::translation;

// An opaque material of the given diffuse colour with a white specular colour.
JtkMaterial* colour(float r, float g, float b) {
    JtkMaterial* m = JtkEntityFactory::createMaterial();
    float d[4] = {r, g, b, 1}, s[4] = {1, 1, 1, 1};
    m->setDiffuseColor(d);
    m->setSpecularColor(s);
    return m;
}

// A unit cube as six two-triangle strips with normals and uvs.
JtkShape* cube() {
    JtkShape* s = JtkEntityFactory::createTriStripSet(1, 0, 1);
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        // For a normal along x this gives a = 1 and b = 2, along y 0 and 2, along z 0 and 1: the
        // two axes other than axisN.
        int a = n[0] != 0 ? 1 : 0, b = n[2] != 0 ? 1 : 2;  // the two axes in the face
        int axisN = n[0] != 0 ? 0 : n[1] != 0 ? 1 : 2;
        std::vector<float> v, nn, uv;
        // Bit 0 of k picks the side along a and bit 1 the side along b, so the corners come in
        // zigzag order (-,-), (+,-), (-,+), (+,+). A strip needs that order: its two triangles
        // share the diagonal from corner 1 to corner 2.
        for (int k = 0; k < 4; ++k) {
            float p[3];
            p[axisN] = n[axisN] * 0.5f;
            p[a] = (k & 1) ? 0.5f : -0.5f;
            p[b] = (k & 2) ? 0.5f : -0.5f;
            v.insert(v.end(), p, p + 3);
            nn.insert(nn.end(), n, n + 3);
            uv.push_back((k & 1) ? 1.f : 0.f);
            uv.push_back((k & 2) ? 1.f : 0.f);
        }
        s->addPrimitive(v.data(), 4, nn.data(), 4, nullptr, 0, uv.data(), 4);
    }
    return s;
}

JtkTexImage* checker() {
    const int w = 8, h = 8;
    std::vector<unsigned char> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Squares of 2 by 2 pixels: pixel (2, 0) gives 1 + 0, odd and dark; pixel (2, 2) gives
            // 1 + 1, even and light.
            bool dark = ((x / 2) + (y / 2)) % 2;
            unsigned char c = dark ? 40 : 220;
            px.insert(px.end(), {c, c, static_cast<unsigned char>(dark ? 200 : 60), 255});
        }
    return jtk_build::texture(JtkPIXEL_RGBA, w, h, px);
}

// Builds a new tree at each call: a coloured box, a textured crate with a line frame, and an
// instance of the box.
JtkHierarchy* sample() {
    JtkAssembly* root = JtkEntityFactory::createAssembly("Sample");
    root->addProperty("Designer::", JtkEntityFactory::createStringProperty("Quarel"));
    short date[6] = {2026, 12, 19, 6, 0, 0};
    root->addProperty("Created", JtkEntityFactory::createDateProperty(date));

    JtkPart* box = JtkEntityFactory::createPart("Box");
    box->addAttrib(colour(0.8f, 0.2f, 0.1f));
    box->addPolyShape(cube(), 0);
    box->addProperty("Mass::", JtkEntityFactory::createFloatProperty(2.5f));
    root->addChild(box);

    JtkPart* crate = JtkEntityFactory::createPart("Crate");
    crate->addAttrib(translation(2, 0, 0));
    // A cube of its own, so that the texture does not reach the box's shape.
    JtkShape* textured = cube();
    textured->addAttrib(checker());
    crate->addPolyShape(textured, 0);
    JtkShape* frame = JtkEntityFactory::createLineStripSet();
    // Four corners of a square at z = 0.6, just in front of the cube's face at z = 0.5.
    const float edge[12] = {-0.5f, -0.5f, 0.6f, 0.5f, -0.5f, 0.6f, 0.5f, 0.5f, 0.6f, -0.5f, 0.5f, 0.6f};
    frame->addPrimitive(edge, 4);
    crate->addPolyShape(frame, 0);
    root->addChild(crate);

    // The instance refers to the box part instead of holding a second cube; its name, position and
    // colour are set on the instance itself.
    JtkInstance* copy = JtkEntityFactory::createInstance(box);
    copy->setName("Box copy");
    copy->addAttrib(translation(0, 2, 0));
    copy->addAttrib(colour(0.1f, 0.3f, 0.9f));
    root->addChild(copy);
    return root;
}

bool write(const std::string& folder, int layout) {
    // The result is not looked at, since mkdir also fails when the folder exists already, as on a
    // second run.
    mkdir(folder.c_str(), 0755);
    JtkCADExporter* e = JtkEntityFactory::createCADExporter();
    e->setOutputFolder(folder.c_str());
    e->setFileLayout(layout);
    e->setWriteOption(1);
    if (e->exportTree(sample()) != 1) {
        std::fprintf(stderr, "jttk_samples: %s\n", e->lastError().getString());
        return false;
    }
    return true;
}

}  // namespace

const char* const kUsage =
    "usage: jttk_samples <folder>\n"
    "  Writes the toolkit container samples into <folder>/single and <folder>/multi.\n";

int main(int argc, char** argv) {
    const int optionStatus = quarel_tools::checkToolOptions(argc, argv, kUsage);
    if (optionStatus >= 0) return optionStatus;
    if (argc != 2) return quarel_tools::usageError(kUsage);
    std::string out = argv[1];
    // mkdir makes one level at a time, so the parent must exist before write makes its subfolder.
    mkdir(out.c_str(), 0755);
    JtkEntityFactory::init(0, 0, nullptr);
    // Both exports run between init and fini. If the single file fails, the assembly is not tried
    // and the status is 1.
    bool ok = write(out + "/single", JtkCADExporter::SINGLE_FILE) && write(out + "/multi", JtkCADExporter::MULTI_FILE);
    JtkEntityFactory::fini();
    return ok ? 0 : 1;
}
