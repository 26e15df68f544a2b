/*
 * Writes trees to container files in a temporary folder, imports them again and checks what comes
 * back and what is refused. The fixture goes through the factory's exporter and importer and keeps
 * the message of the latest call in one shared string. Some tests bypass the exporter: they edit
 * or build a body, frame it and write the bytes themselves, so the importer meets damaged tables.
 * Refusals are matched by a fragment of their message, so rewording a library error can fail tests
 * here.
 */
#include "JtkContainerFile.h"
#include "JtkFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

namespace {

using jtk_container::Body;

// The factory makes nothing before init, so SetUp starts it for each test. The tests do not
// release their trees; fini frees what is left, so no entity may be used after TearDown.
struct Container : ::testing::Test {
    void SetUp() override {
        JtkEntityFactory::init(0, 0, nullptr);
        dir = jtk_test::makeTempDir();
    }
    void TearDown() override { JtkEntityFactory::fini(); }

    // The tests take the exporter's result as 1 for written and 0 for refused. lastError is
    // replaced on success as well, so look at it before the next export or import.
    int exportTo(JtkHierarchy* root, int layout, const std::string& folder) {
        JtkCADExporter* e = JtkEntityFactory::createCADExporter();
        e->setOutputFolder(folder.c_str());
        e->setFileLayout(layout);
        e->setWriteOption(1);
        int r = e->exportTree(root);
        lastError = e->lastError().str();
        return r;
    }
    JtkHierarchy* importFrom(const std::string& path) {
        JtkCADImporter* i = JtkEntityFactory::createCADImporter();
        i->setBrepLoadOption(0);
        i->setShapeLoadOption(1);
        JtkHierarchy* root = i->import(path.c_str());
        lastError = i->lastError().str();
        return root;
    }
    std::string dir, lastError;
};

// Equal dumps show that the values came back, but a dump does not show whether two holders share
// one attribute object. Exporting the imported tree again and comparing bytes is the stricter
// check on how the file is laid out.
TEST_F(Container, RoundTripIsExactInBothLayouts) {
    for (int layout : {JtkCADExporter::SINGLE_FILE, JtkCADExporter::MULTI_FILE}) {
        SCOPED_TRACE(layout);
        std::string a = dir + "/a" + std::to_string(layout), b = dir + "/b" + std::to_string(layout);
        mkdir(a.c_str(), 0755);
        mkdir(b.c_str(), 0755);
        JtkHierarchy* tree = jtk_test::makeRichTree();
        ASSERT_EQ(exportTo(tree, layout, a), 1) << lastError;
        JtkHierarchy* back = importFrom(a + "/Root.jt");
        ASSERT_NE(back, nullptr) << lastError;
        EXPECT_EQ(jtk_test::dumpTree(back), jtk_test::dumpTree(tree));
        ASSERT_EQ(exportTo(back, layout, b), 1) << lastError;
        EXPECT_EQ(jtk_test::readFile(b + "/Root.jt"), jtk_test::readFile(a + "/Root.jt"));
        if (layout == JtkCADExporter::MULTI_FILE) {
            // Parts have files of their own in this layout, so comparing Root.jt would not notice
            // a change in P.jt. For Q it is enough that the file has content, since readFile gives
            // an empty string for a missing one.
            EXPECT_EQ(jtk_test::readFile(b + "/P.jt"), jtk_test::readFile(a + "/P.jt"));
            EXPECT_FALSE(jtk_test::readFile(a + "/Q.jt").empty());
        }
    }
}

TEST_F(Container, PartFileNamesStayInsideTheFolderApartAndShort) {
    const std::string accents = [] {
        std::string a;
        for (int i = 0; i < 150; ++i) a += "\xC3\xA9";  // 300 bytes of two-byte characters
        return a;
    }();
    JtkAssembly* root = JtkEntityFactory::createAssembly("Root");
    const std::string names[] = {"../../x", "a/b",    "a/b",  "Root",  "",     "Bolt",
                                 "Bolt",    "Bolt_3", "Bolt", accents, accents};
    for (const std::string& n : names) {
        JtkPart* p = JtkEntityFactory::createPart(n.c_str());
        JtkShape* s = JtkEntityFactory::createLineStripSet();
        float v[6] = {0, 0, 0, 1, 1, 1};
        s->addPrimitive(v, 2);
        p->addPolyShape(s, 0);
        root->addChild(p);
    }
    ASSERT_EQ(exportTo(root, JtkCADExporter::MULTI_FILE, dir), 1) << lastError;
    Body body;
    std::string error;
    ASSERT_TRUE(jtk_container::readBody(dir + "/Root.jt", body, error)) << error;
    std::vector<std::string> files;
    for (const auto& n : body.nodes())
        if (!n.part_file().empty()) files.push_back(n.part_file());
    const std::string shortened = jtk_container::shortFileBase(accents);
    // The order is that of names above. In ../../x the slashes and the leading dot become
    // underscores. Root.jt is the assembly's own file, so the part called Root gets _2. The third
    // Bolt would be Bolt_3, but a part of that name already has it, so it becomes Bolt_4. The two
    // long names shorten to one base and need a suffix too.
    std::vector<std::string> want{"_._.._x.jt", "a_b.jt",          "a_b_2.jt",         "Root_2.jt",
                                  "unnamed.jt", "Bolt.jt",         "Bolt_2.jt",        "Bolt_3.jt",
                                  "Bolt_4.jt",  shortened + ".jt", shortened + "_2.jt"};
    EXPECT_EQ(files, want);
    EXPECT_LE(files.back().size(), jtk_container::kMaxFileNameBytes);
    // Cut between characters, then a hash of the whole name: the same name
    // always gives the same file, a name differing only at its end another.
    const size_t tilde = shortened.find('~');
    ASSERT_NE(tilde, std::string::npos);
    // The characters before the tilde take two bytes each, so an odd offset would mean that one
    // was cut in half.
    EXPECT_EQ(tilde % 2, 0u);
    EXPECT_EQ(jtk_container::shortFileBase(accents), shortened);
    EXPECT_NE(jtk_container::shortFileBase(accents + "x"), shortened);
    EXPECT_EQ(jtk_container::shortFileBase("Bolt"), "Bolt");
    JtkHierarchy* back = importFrom(dir + "/Root.jt");
    ASSERT_NE(back, nullptr) << lastError;
    EXPECT_EQ(jtk_test::dumpTree(back), jtk_test::dumpTree(root));  // nodes keep their whole names
}

TEST_F(Container, APartFileNamedByManyPartsIsReadOnce) {
    JtkAssembly* root = JtkEntityFactory::createAssembly("Root");
    JtkPart* p = JtkEntityFactory::createPart("P");
    JtkShape* s = JtkEntityFactory::createLineStripSet();
    float v[6] = {0, 0, 0, 1, 1, 1};
    s->addPrimitive(v, 2);
    p->addPolyShape(s, 0);
    root->addChild(p);
    ASSERT_EQ(exportTo(root, JtkCADExporter::MULTI_FILE, dir), 1) << lastError;
    // The body holds the root as node 0 and P as node 1. A copy of node 1 becomes node 2, naming
    // the same part file. The copy is needed because a node may have one parent, so the root
    // cannot list index 1 twice.
    Body body;
    std::string error;
    ASSERT_TRUE(jtk_container::readBody(dir + "/Root.jt", body, error)) << error;
    *body.add_nodes() = body.nodes(1);
    body.mutable_nodes(0)->add_children(2);
    jtk_test::writeFile(dir + "/Root.jt", jtk_container::frame(body));
    JtkHierarchy* back = importFrom(dir + "/Root.jt");
    ASSERT_NE(back, nullptr) << lastError;
    auto* a = static_cast<JtkAssembly*>(back);
    ASSERT_EQ(a->numChildren(), 2);
    // Pointers are compared, not values: reading the file twice would give equal shapes at
    // different addresses.
    JtkShape* first = static_cast<JtkPart*>(a->child(0))->getPolyShape(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<JtkPart*>(a->child(1))->getPolyShape(0, 0), first);
}

TEST_F(Container, TreesDeeperThanTheReaderTakesAreNotWritten) {
    // The two depths lie on either side of the limit. The loop hangs that many assemblies below
    // the root, so the root itself does not count towards kMaxDepth.
    for (int depth : {jtk_container::kMaxDepth, jtk_container::kMaxDepth + 1}) {
        SCOPED_TRACE(depth);
        JtkAssembly* root = JtkEntityFactory::createAssembly("Root");
        JtkAssembly* below = root;
        for (int i = 0; i < depth; ++i) {
            JtkAssembly* a = JtkEntityFactory::createAssembly("a");
            below->addChild(a);
            below = a;
        }
        const int written = exportTo(root, JtkCADExporter::SINGLE_FILE, dir);
        EXPECT_EQ(written, depth == jtk_container::kMaxDepth ? 1 : 0) << lastError;
        if (written) {
            EXPECT_NE(importFrom(dir + "/Root.jt"), nullptr) << lastError;
        }
    }
}

TEST_F(Container, AFailedWriteKeepsTheOldFile) {
    JtkHierarchy* tree = jtk_test::makeRichTree();
    ASSERT_EQ(exportTo(tree, JtkCADExporter::SINGLE_FILE, dir), 1);
    // The last failing export below names this same folder, so it would destroy Root.jt if the
    // layout were checked only after the file had been opened for writing.
    std::string before = jtk_test::readFile(dir + "/Root.jt");
    EXPECT_EQ(exportTo(tree, JtkCADExporter::SINGLE_FILE, dir + "/missing"), 0);
    EXPECT_NE(lastError.find("cannot write"), std::string::npos) << lastError;
    EXPECT_EQ(exportTo(tree, 3, dir), 0);
    EXPECT_EQ(jtk_test::readFile(dir + "/Root.jt"), before);
}

// A flipped bit may merely change a coordinate or a letter, so no particular result is wanted for
// a mutant. The import must end with a tree or with a message.
TEST_F(Container, EveryTruncationAndByteFlipGivesAnErrorOrATree) {
    JtkAssembly* root = JtkEntityFactory::createAssembly("R");
    JtkPart* p = JtkEntityFactory::createPart("P");
    JtkShape* s = JtkEntityFactory::createTriStripSet(1, 0, 1);
    float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0}, t[6] = {0, 0, 1, 0, 0, 1};
    s->addPrimitive(v, 3, v, 3, nullptr, 0, t, 3);
    p->addPolyShape(s, 0);
    root->addChild(p);
    root->addChild(JtkEntityFactory::createInstance(p));
    root->addProperty("k", JtkEntityFactory::createIntProperty(3));
    ASSERT_EQ(exportTo(root, JtkCADExporter::SINGLE_FILE, dir), 1);
    const std::string good = jtk_test::readFile(dir + "/R.jt");
    std::string path = dir + "/mutant.jt";
    auto check = [&](const std::string& bytes) {
        jtk_test::writeFile(path, bytes);
        JtkHierarchy* got = importFrom(path);
        if (got) {
            // Taking and dropping one reference frees the tree now; otherwise each accepted mutant
            // would live until TearDown.
            got->ref();
            got->unref();
        } else {
            EXPECT_FALSE(lastError.empty());
        }
    };
    for (size_t n = 0; n < good.size(); ++n) check(good.substr(0, n));
    // Each byte is changed three ways: lowest bit, highest bit, all bits. A 0x05 becomes 0x04,
    // 0x85 and 0xFA, each in a fresh copy of the good file.
    for (size_t i = 0; i < good.size(); ++i)
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[i] = static_cast<char>(bytes[i] ^ mask);
            check(bytes);
        }
}

Body validBody() {
    Body b;
    auto* root = b.add_nodes();
    root->set_type(JtkASSEMBLY);
    root->set_name("R");
    for (int i = 0; i < 2; ++i) {
        auto* p = b.add_nodes();
        p->set_type(JtkPART);
        // root stays valid across the later add_nodes calls because a repeated message field in
        // protobuf does not move its elements when it grows.
        root->add_children(i + 1);
    }
    return b;
}

TEST_F(Container, CraftedTablesAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::function<void(Body&)> spoil;
        const char* error;
    } cases[] = {
        {"bad child index", [](Body& b) { b.mutable_nodes(0)->add_children(9); }, "child index past"},
        {"two parents", [](Body& b) { b.mutable_nodes(0)->add_children(1); }, "node 1 has two parents"},
        {"cycle",
         [](Body& b) {
             // Nodes 1 and 2 end up as each other's child while the root has none. Each has
             // exactly one parent, so counting parents finds nothing; the loop shows because the
             // root does not lead to it.
             b.mutable_nodes(0)->mutable_children()->RemoveLast();
             b.mutable_nodes(1)->set_type(JtkASSEMBLY);
             b.mutable_nodes(2)->set_type(JtkASSEMBLY);
             b.mutable_nodes(1)->add_children(2);
             b.mutable_nodes(2)->add_children(1);
             b.mutable_nodes(0)->mutable_children()->Clear();
         },
         "not in the tree"},
        {"self instance",
         [](Body& b) {
             b.mutable_nodes(2)->set_type(JtkINSTANCE);
             b.mutable_nodes(2)->set_original(2);
         },
         "instance of itself"},
        {"instance of an instance",
         [](Body& b) {
             // Nodes 1 and 2 name each other as original. Neither names itself, so the check of
             // the previous case does not catch them.
             b.mutable_nodes(1)->set_type(JtkINSTANCE);
             b.mutable_nodes(1)->set_original(2);
             b.mutable_nodes(2)->set_type(JtkINSTANCE);
             b.mutable_nodes(2)->set_original(1);
         },
         "neither part nor assembly"},
        {"pixel mismatch",
         [](Body& b) {
             auto* t = b.add_textures();
             t->set_width(2), t->set_height(2), t->set_pixel_data_type(3), t->set_pixel_format(2);
             t->add_images(std::string(15, '\0'));
         },
         "pixel data does not match"},
        {"width x height overflow",
         [](Body& b) {
             auto* t = b.add_textures();
             // The true product is close to 2 to the power 62, but its low 32 bits are just 1, so
             // a check made after a 32-bit multiplication would see a tiny image.
             t->set_width(0x7fffffff), t->set_height(0x7fffffff), t->set_pixel_data_type(3), t->set_pixel_format(2);
             t->add_images("x");
         },
         "larger than"},
        {"shape index past table", [](Body& b) { b.mutable_nodes(1)->add_lods()->add_shape_sets(0); },
         "shape set index"},
        {"attribute index past table",
         [](Body& b) { b.mutable_nodes(1)->add_attributes()->set_table(jtk_container::Attribute::MATERIAL); },
         "attribute index"},
        {"too deep",
         [](Body& b) {
             // The two parts are removed, then 300 assemblies are chained below the root, node i -
             // 1 holding node i. The chain must stay longer than kMaxDepth for this case to work.
             b.mutable_nodes(0)->mutable_children()->Clear();
             b.mutable_nodes()->DeleteSubrange(1, 2);
             for (int i = 1; i <= 300; ++i) {
                 b.mutable_nodes(i - 1)->add_children(i);
                 b.add_nodes()->set_type(JtkASSEMBLY);
             }
         },
         "nesting deeper"},
        {"part file climbing out", [](Body& b) { b.mutable_nodes(1)->set_part_file("../x"); }, "outside the assembly"},
        {"absolute part file", [](Body& b) { b.mutable_nodes(1)->set_part_file("/etc/passwd"); },
         "outside the assembly"},
        {"missing part file", [](Body& b) { b.mutable_nodes(1)->set_part_file("nothere.jt"); }, "cannot open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Body b = validBody();
        c.spoil(b);
        jtk_test::writeFile(dir + "/crafted.jt", jtk_container::frame(b));
        EXPECT_EQ(importFrom(dir + "/crafted.jt"), nullptr);
        EXPECT_NE(lastError.find(c.error), std::string::npos) << lastError;
    }
    // The unspoiled body must load by the same path, or a mistake in validBody could be what got
    // the cases above refused.
    jtk_test::writeFile(dir + "/crafted.jt", jtk_container::frame(validBody()));
    EXPECT_NE(importFrom(dir + "/crafted.jt"), nullptr) << lastError;
}

TEST_F(Container, FramingErrors) {
    // One case overwrites bytes 8 to 11 of this frame with a little-endian 2; that string is given
    // its length because it contains zero bytes. The ISO samples are padded to 80 bytes (14 + 66
    // and 15 + 65), while a short text that merely begins with Version must remain an ordinary bad
    // header.
    std::string good = jtk_container::frame(validBody());
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"", "bad header"},
        {"JTFILE" + good, "bad header"},
        {"Version 9.5 JT" + std::string(66, ' ') + good, "ISO JT files are not read: only the toolkit container"},
        {"Version 10.0 JT" + std::string(65, ' '), "ISO JT files are not read: only the toolkit container"},
        {"Version 9.5 of a text", "bad header"},
        {good.substr(0, 8) + std::string("\x02\0\0\0", 4) + good.substr(12), "version"},
        {good + "x", "body length"},
        {good.substr(0, good.size() - 1), "body length"},
    };
    for (const auto& c : cases) {
        jtk_test::writeFile(dir + "/f.jt", c.bytes);
        EXPECT_EQ(importFrom(dir + "/f.jt"), nullptr);
        EXPECT_NE(lastError.find(c.error), std::string::npos) << lastError;
    }
    EXPECT_EQ(importFrom(dir + "/none.jt"), nullptr);
    EXPECT_NE(lastError.find("cannot open"), std::string::npos);
    EXPECT_EQ(importFrom(dir), nullptr);
}

}  // namespace
