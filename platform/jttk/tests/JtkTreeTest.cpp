/*
 * Checks the life of entities and the shape of trees without touching files: what the factory
 * makes and frees, who may be whose child, and the order of a traversal. Client data that counts
 * its own destruction shows when a node is really freed, and the factory's live count shows
 * whether anything is left.
 */
#include "JtkFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Factory : ::testing::Test {
    void SetUp() override { JtkEntityFactory::init(0, 0, nullptr); }
    // The switch is turned off here, not in the test that sets it, so it is reset even when that
    // test stops early.
    void TearDown() override {
        JtkEntityFactory::fini();
        JtkEntityFactory::setCADUnavailableForTesting(false);
    }
};

// The counter is held by reference and has to outlive the node that owns this object.
struct CountedData : JtkClientData {
    explicit CountedData(int& c) : count(c) {}
    ~CountedData() override { ++count; }
    int& count;
};

TEST(JtkFactoryLife, NothingIsMadeOutsideInitAndFiniFreesWhatIsLeft) {
    EXPECT_EQ(JtkEntityFactory::createPart("x"), nullptr);
    JtkEntityFactory::init(0, 0, nullptr);
    int freed = 0;
    JtkHierarchy* tree = jtk_test::makeRichTree();
    tree->setClientData(new CountedData(freed));
    EXPECT_GT(JtkEntityFactory::liveEntityCount(), 10);
    JtkEntityFactory::fini();
    EXPECT_EQ(JtkEntityFactory::liveEntityCount(), 0);
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(JtkEntityFactory::isInitialized());
}

TEST_F(Factory, LastReferenceFreesTheSubtreeAndItsClientData) {
    int freed = 0;
    JtkHierarchy* tree = jtk_test::makeRichTree();
    static_cast<JtkAssembly*>(tree)->child(0)->setClientData(new CountedData(freed));
    // A new tree is not freed until a reference has been taken and dropped, so the pair triggers
    // the release of everything below it.
    tree->ref();
    tree->unref();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(JtkEntityFactory::liveEntityCount(), 0);
}

TEST_F(Factory, AChildHasOneParentAndNoAssemblyHoldsItsOwnAncestor) {
    JtkAssembly* a = JtkEntityFactory::createAssembly("a");
    JtkAssembly* b = JtkEntityFactory::createAssembly("b");
    JtkAssembly* c = JtkEntityFactory::createAssembly("c");
    EXPECT_TRUE(a->addChild(b));
    // b already belongs to a. The next two calls would make a loop, first through a child and then
    // directly.
    EXPECT_FALSE(c->addChild(b));
    EXPECT_FALSE(b->addChild(a));
    EXPECT_FALSE(a->addChild(a));
    EXPECT_EQ(b->parent(), a);
}

TEST_F(Factory, TraverserVisitsPreAndPostOrderWithoutEnteringInstances) {
    // The callbacks are lambdas without captures, and a static can be used in them without one. It
    // outlives the test body, hence the clear.
    static std::vector<std::string> seen;
    seen.clear();
    JtkHierarchy* tree = jtk_test::makeRichTree();
    JtkTraverser* t = JtkEntityFactory::createTraverser();
    t->setupPreActionCallback([](JtkHierarchy* n, int level, JtkClientData*) {
        seen.push_back("+" + n->name().str() + std::to_string(level));
        return 1;
    });
    t->setupPostActionCallback([](JtkHierarchy* n, int, JtkClientData*) {
        seen.push_back("-" + n->name().str());
        return 1;
    });
    EXPECT_EQ(t->traverseGraph(tree), 1);
    std::vector<std::string> want{"+Root0", "+P1", "-P", "+Sub1", "+Q2", "-Q",
                                  "-Sub",   "+I1", "-I", "+J1",   "-J",  "-Root"};
    EXPECT_EQ(seen, want);
}

TEST_F(Factory, DescriptionsCopyPixelsAndTheTestSwitchWithholdsCad) {
    JtkTexImageDescription* d = JtkEntityFactory::createTexImageDescription();
    unsigned char px[4] = {1, 2, 3, 4};
    d->setPixels(0, px, 4);
    px[0] = 9;
    EXPECT_EQ(d->getPixels(0)[0], 1);
    EXPECT_NE(JtkEntityFactory::createCADImporter(), nullptr);
    JtkEntityFactory::setCADUnavailableForTesting(true);
    EXPECT_EQ(JtkEntityFactory::createCADImporter(), nullptr);
    EXPECT_EQ(JtkEntityFactory::createCADExporter(), nullptr);
}

}  // namespace
