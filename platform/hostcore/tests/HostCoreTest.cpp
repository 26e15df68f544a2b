/*
 * Checks the host core from the outside: text conversion and paths, matrix layout and product,
 * then the scene tree with its copies and traversal. Each tree test builds its own document and
 * holds it in a unique_ptr, while nodes are used as plain pointers that are not deleted here.
 * Expected values are chosen so that a mixed-up index, order or link changes the result.
 */
#include "CQuarel3DObject.h"
#include "CQuarelDocument.h"
#include "CQuarelGeometry.h"
#include "CQuarelMaterial.h"
#include "CQuarelNodeVisitor.h"
#include "CQuarelTransform.h"
#include "CQuarelTransformNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Quarel;

TEST(HostCoreString, EightBitFormIsUtf8BothWays) {
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one.
    CQuarelString s(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC");
    EXPECT_EQ(s.wide(), std::wstring(L"Gr\u00FC\u00DFe \u20AC"));
    EXPECT_EQ(std::string(static_cast<const char*>(s)),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");
    // A broken sequence becomes a replacement character, not a crash.
    EXPECT_EQ(CQuarelString("a\xC3").wide(), std::wstring(L"a\uFFFD"));
}

// The number of replacements matters as much as their presence: in the first row six bytes form
// three overlong pairs and must give three characters, not six. Ordinary characters next to a bad
// sequence have to survive, as the b, x and dot in other rows show.
TEST(HostCoreString, OverlongFormsAndSurrogatesBecomeReplacements) {
    struct Case {
        const char* in;
        const wchar_t* wide;
    } cases[] = {
        {"\xC0\xAE\xC0\xAE\xC0\xAF", L"\uFFFD\uFFFD\uFFFD"},  // overlong "../"
        {"a\xE0\x80\xAF"
         "b",
         L"a\uFFFDb"},                        // overlong "/" in three bytes
        {"\xF0\x80\x80\xAE", L"\uFFFD"},      // overlong "." in four bytes
        {"\xED\xA0\x80x", L"\uFFFDx"},        // a lone high surrogate
        {"\xED\xB0\x80", L"\uFFFD"},          // a lone low surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD"},      // past U+10FFFF
        {"\xFF.", L"\uFFFD."},                // no lead byte at all
        {"\xF0\x9F\x98\x80", L"\U0001F600"},  // four bytes, well formed
    };
    // Each row is decoded on its own, and a failure prints the input bytes.
    for (const auto& c : cases) EXPECT_EQ(CQuarelString(c.in).wide(), std::wstring(c.wide)) << c.in;
    // Wide text that no UTF-8 can hold is written as replacements too.
    const std::wstring surrogate{wchar_t(0xD800), L'a', wchar_t(0x110000)};
    // EF BF BD is U+FFFD in UTF-8. The a between the two bad codes shows that only those are
    // replaced.
    EXPECT_EQ(CQuarelString(surrogate).Utf8(),
              "\xEF\xBF\xBD"
              "a"
              "\xEF\xBF\xBD");
}

// The rows cover a full path, a bare name and a name without extension below a directory that has
// a dot. The last must come through RemoveExt unchanged.
TEST(HostCoreString, PathOperations) {
    struct Case {
        const wchar_t *in, *removePath, *path, *pathSlash, *removeExt;
    } cases[] = {
        {L"/a/b/c.jt", L"c.jt", L"/a/b", L"/a/b/", L"/a/b/c"},
        {L"c.jt", L"c.jt", L"", L"", L"c"},
        {L"/a.d/c", L"c", L"/a.d", L"/a.d/", L"/a.d/c"},
    };
    for (const auto& c : cases) {
        CQuarelString s(c.in);
        EXPECT_EQ(s.RemovePath().wide(), c.removePath);
        EXPECT_EQ(s.Path().wide(), c.path);
        EXPECT_EQ(s.Path(L'/').wide(), c.pathSlash);
        EXPECT_EQ(s.RemoveExt().wide(), c.removeExt);
    }
}

TEST(HostCoreMatrix, LoadTransposeAndProduct) {
    double e[16];
    // Each element holds its own index, so a result shows where it came from: after the transpose,
    // element 1 (row 0, column 1) holds 4 and element 4 holds 1.
    for (int i = 0; i < 16; ++i) e[i] = i;
    CQuarelMatrix m;
    m.LoadTranspose(e);
    EXPECT_EQ(m.M(1), 4.0);
    EXPECT_EQ(m.M(4), 1.0);
    CQuarelMatrix id;
    CQuarelMatrix p = m;
    p *= id;
    EXPECT_TRUE(p == m);
    // Elements 12 to 14 hold 5, 6 and 7 beside an identity block, so the product with itself adds
    // them: 5 + 5 = 10 and 7 + 7 = 14.
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    CQuarelMatrix a, b;
    a.Load(t);
    b.Load(t);
    a *= b;
    EXPECT_EQ(a.M(12), 10.0);
    EXPECT_EQ(a.M(14), 14.0);
}

TEST(HostCoreTree, ParentsRefuseCyclesAndCopiesShareGeometry) {
    std::unique_ptr<CQuarelDocument> doc(CQuarelDocument::Create(true));
    auto* a = CQuarelTransformNode::Create(doc.get());
    auto* b = CQuarelTransformNode::Create(doc.get());
    // A successful SetParent returns the ID of the new parent.
    EXPECT_EQ(b->SetParent(a).Index(), a->ID().Index());
    // b already hangs under a, so this would close a loop. The next check shows that the refusal
    // left a without a parent.
    EXPECT_FALSE(a->SetParent(b).IsValid());
    EXPECT_EQ(a->Parent(), nullptr);

    auto* obj = CQuarel3DObject::Create(doc.get());
    auto* geo = CQuarelGeometry::Create(doc.get());
    auto* mat = CQuarelMaterial::Create(doc.get());
    obj->SetGeometry(geo);
    obj->SetMaterial(mat);
    obj->SetParent(b);
    b->SetName("B");
    // Without this call SetValue would return false and store nothing.
    b->MetaData().InsertCatagory("C");
    b->MetaData().SetValue("v", "k", "C", "");

    // The null parent makes the copy a root of its own, in the same document as the original.
    CQuarelSceneNode* copy = b->CreateTreeCopy(doc.get(), nullptr, true);
    EXPECT_EQ(copy->Name(), CQuarelString("B"));
    EXPECT_EQ(copy->MetaData().Value("k", "C"), CQuarelString("v"));
    std::vector<CQuarelSceneNode*> kids;
    copy->Children(kids, false);
    ASSERT_EQ(kids.size(), 1u);
    auto* objCopy = dynamic_cast<CQuarel3DObject*>(kids[0]);
    ASSERT_NE(objCopy, nullptr);
    // The node itself must be new, while the geometry and material checked next must be the very
    // same objects.
    EXPECT_NE(objCopy, obj);
    EXPECT_EQ(objCopy->Geometry(), geo);
    EXPECT_EQ(objCopy->Material(), mat);
    EXPECT_EQ(objCopy->GeometyDefinitionID().Index(), obj->GeometyDefinitionID().Index());
    // The roots are a and the copy of b; the other nodes have parents, and RootNodes passes over
    // entities that are not scene nodes.
    EXPECT_EQ(doc->RootNodes().size(), 2u);
}

TEST(HostCoreTree, LocalTransformWinsAndTraversalGoesParentFirst) {
    std::unique_ptr<CQuarelDocument> doc(CQuarelDocument::Create(true));
    auto* a = CQuarelTransformNode::Create(doc.get());
    auto* b = CQuarelTransformNode::Create(doc.get());
    auto* c = CQuarelTransformNode::Create(doc.get());
    c->SetParent(b);
    b->SetParent(a);
    // The 2 is element 3, at the end of the first row, which is where the visitor's column
    // convention puts an x translation.
    double t[16] = {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CQuarelMatrix m;
    m.Load(t);
    auto* tr = CQuarelTransform::Create(doc.get());
    tr->LoadMatrix(m);
    // An explicit identity, so the matrix read back below can only come from the shared transform.
    b->SetLocalMatrix(CQuarelMatrix());
    b->SetLocalTransform(tr);
    EXPECT_TRUE(b->LocalMatrix() == m);

    struct Recorder : CQuarelNodeVisitor {
        std::vector<std::pair<CQuarelSceneNode*, double>> seen;
        bool Apply(CQuarelSceneNode* n, CQuarelMatrix& w, CQuarelSceneNode* parent) override {
            seen.push_back({n, w.M(3)});
            // The parent handed to the visitor has to agree with the tree's own link.
            EXPECT_EQ(parent, n->Parent());
            return true;
        }
    } r;
    r.TraverseDocument(doc.get());
    ASSERT_EQ(r.seen.size(), 3u);
    EXPECT_EQ(r.seen[0].first, a);
    EXPECT_EQ(r.seen[1].first, b);
    EXPECT_EQ(r.seen[2].first, c);
    // c has an identity matrix of its own, so the 2 is inherited from b through the world matrix.
    EXPECT_EQ(r.seen[2].second, 2.0);
}

TEST(HostCoreTree, TraversalGoesAsDeepAsTheTreeInOrderAndSkipsRefusedSubtrees) {
    // 20,000 levels, each a translation by one; a side branch under the
    // second node whose subtree Apply refuses to enter.
    std::unique_ptr<CQuarelDocument> doc(CQuarelDocument::Create(true));
    double t[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CQuarelMatrix step;
    step.Load(t);
    std::vector<CQuarelSceneNode*> chain;
    // The first node gets a null parent and becomes the root, and each later one hangs under the
    // node before it. The world translation at index i is therefore i + 1.
    for (int i = 0; i < 20000; ++i) {
        auto* n = CQuarelTransformNode::Create(doc.get());
        n->SetLocalMatrix(step);
        n->SetParent(chain.empty() ? nullptr : chain.back());
        chain.push_back(n);
    }
    auto* refused = CQuarelTransformNode::Create(doc.get());
    refused->SetName("refused");
    // Added after chain[2] was linked, so it is the second child of chain[1] and must be visited
    // once the whole chain below is done.
    refused->SetParent(chain[1]);
    CQuarelTransformNode::Create(doc.get())->SetParent(refused);

    struct Recorder : CQuarelNodeVisitor {
        std::vector<CQuarelSceneNode*> seen;
        double last = 0;
        bool Apply(CQuarelSceneNode* n, CQuarelMatrix& w, CQuarelSceneNode*) override {
            seen.push_back(n);
            last = w.M(3);
            // Returning false keeps the traversal out of this node's children; the node itself has
            // already been recorded.
            return !(n->Name() == CQuarelString("refused"));
        }
    } r;
    r.TraverseDocument(doc.get());
    // 20,000 chain nodes plus the refused one; its child must not appear.
    ASSERT_EQ(r.seen.size(), 20001u);
    EXPECT_EQ(r.seen[19999], chain.back());
    EXPECT_EQ(r.seen[20000], refused);  // children in order: the chain's link first
    // The refused node is visited last. It has an identity matrix under chain[1], whose world
    // translation is 2.
    EXPECT_EQ(r.last, 2.0);
}
