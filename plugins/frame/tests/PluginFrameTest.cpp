#include "CQuarelConvert.h"
#include "CQuarelExtension.h"
#include "CQuarelExtensionRoot.h"
#include "QuarelMemoryRoom.h"

#include <gtest/gtest.h>

using namespace Quarel;

namespace {

// Counts its own deletion in an int that belongs to the test, so that int must outlive every
// importer made with it.
struct Importer : CQuarelImporter {
    explicit Importer(int& deaths) : deaths(deaths) {}
    ~Importer() override { ++deaths; }
    CQuarelDocument* Import(const CQuarelImportParamters&) override { return nullptr; }
    void ListSupportedFileExtensions(std::vector<CQuarelString>&) const override {}
    CQuarelString ImporterName() const override { return "t"; }
    int& deaths;
};

// Counts the calls it receives, which shows which of several extensions the root has chosen.
struct Extension : CQuarelExtension {
    void Initialize() override { ++initialized; }
    void AboutToShutDown() override { ++shutDown; }
    int initialized = 0, shutDown = 0;
};

// Keeps the last pointer passed on, so an unchanged value shows that a later call did not reach
// this controller.
struct KeyFrames : CQuarelExtensionRoot::KeyFrameController {
    void SetInstance(CQuarelKeyFrameManager* p) override { got = p; }
    CQuarelKeyFrameManager* got = nullptr;
};

struct Handler : CQuarelInputDeviceHandler {};
struct Evaluator : CQuarelEvaluator {};
struct Boolean : CQuarelBooleanOperationsUtilityBase {};

// The registry is class-level state of this test program: one test walks it
// through the whole life of a plug-in, in order.
TEST(PluginFrame, RegistryThroughALifetime) {
    CQuarelExtensionRoot root;
    // Must run before an Extension exists, because constructing one registers it and Initialize
    // would then succeed.
    EXPECT_FALSE(root.Initialize());
    KeyFrames* early = nullptr;
    CQuarelKeyFrameManager manager;
    root.SetKeyFrameManager(&manager);  // no controller yet: nothing happens

    // Made with new and not deleted by the test, because the root takes over the registered
    // extension. The second one can live on the stack since the root does not take it.
    auto* first = new Extension;  // registers itself
    Extension second;
    EXPECT_TRUE(root.Initialize());
    EXPECT_EQ(first->initialized, 1);
    EXPECT_EQ(second.initialized, 0);

    int deaths = 0;
    auto* a = new Importer(deaths);
    auto* b = new Importer(deaths);
    CQuarelExtensionRoot::RegisterImporter(a);
    // The repeat matters for ownership as well as for the count: a listed twice would be deleted
    // twice at shut-down.
    CQuarelExtensionRoot::RegisterImporter(a);
    CQuarelExtensionRoot::RegisterImporter(nullptr);
    CQuarelExtensionRoot::RegisterImporter(b);
    EXPECT_EQ(root.GetImportersCount(), 2);
    EXPECT_EQ(root.GetImporterAt(0), a);
    EXPECT_EQ(root.GetImporterAt(-1), nullptr);
    EXPECT_EQ(root.GetImporterAt(2), nullptr);

    auto* h1 = new Handler;
    auto* h2 = new Handler;
    CQuarelExtensionRoot::RegisterInputDeviceHandler(h1);
    CQuarelExtensionRoot::RegisterInputDeviceHandler(h2);
    CQuarelExtensionRoot::RegisterInputDeviceHandler(nullptr);
    EXPECT_EQ(root.GetInputDeviceHandler(), h2);
    // h2 has replaced h1 and the root no longer refers to it, so the test deletes it.
    delete h1;
    auto* e1 = new Evaluator;
    Evaluator e2;
    CQuarelExtensionRoot::RegisterGeometryEvaluator(e1);
    // A stack object is fine here because the root already has e1 and does not keep this one.
    CQuarelExtensionRoot::RegisterGeometryEvaluator(&e2);
    EXPECT_EQ(root.GetGeometryEvaluator(), e1);
    Boolean boolean;
    CQuarelExtensionRoot::RegisterBooleanOperationsUtility(&boolean);

    early = new KeyFrames;
    CQuarelExtensionRoot::SetKeyFrameManagerInstanceController(early);
    root.SetKeyFrameManager(&manager);
    EXPECT_EQ(early->got, &manager);
    // Withdrawing the controller before the delete below keeps the root from holding a dangling
    // pointer. The null manager sent next must not arrive, so got still shows the earlier one.
    CQuarelExtensionRoot::SetKeyFrameManagerInstanceController(nullptr);  // replaced, even by null
    root.SetKeyFrameManager(nullptr);
    EXPECT_EQ(early->got, &manager);
    delete early;

    root.AboutToShutDown();
    EXPECT_EQ(deaths, 2);
    // No maker was registered, so after shut-down there is no extension to start.
    EXPECT_FALSE(root.Initialize());
    // The count stays at 2 although both importers are gone, so the getters below have to return
    // null for valid indexes.
    EXPECT_EQ(root.GetImportersCount(), 2);
    EXPECT_EQ(root.GetImporterAt(0), nullptr);
    EXPECT_EQ(root.GetImporterAt(1), nullptr);
    EXPECT_EQ(root.GetInputDeviceHandler(), nullptr);
    EXPECT_EQ(root.GetGeometryEvaluator(), nullptr);
    EXPECT_EQ(root.GetBooleanOperationsUtility(), &boolean);  // left alone
    root.AboutToShutDown();                                   // again: nothing
    EXPECT_EQ(deaths, 2);
}

// An interface can be asked for by class name or by its identifier, and both must give the same
// subobject. The static_cast matters: it moves the address to that base before the comparison as
// void pointers.
TEST(PluginFrame, CastsFollowTheHostsOrder) {
    CQuarelExtensionRoot root;
    void* byName = root.qt_metacast("CQuarelExtensionSupportImporting");
    void* byId = root.qt_metacast("com.Quarel.QuarelArvento.CQuarelExtensionSupportImporting/1.0");
    EXPECT_EQ(byName, static_cast<CQuarelExtensionSupportImporting*>(&root));
    EXPECT_EQ(byName, byId);
    EXPECT_EQ(root.qt_metacast("CQuarelExtensionRoot"), &root);
    EXPECT_EQ(root.qt_metacast("com.Quarel.QuarelArvento.CQuarelExtensionSupportCloudExporting/1.0"),
              static_cast<CQuarelExtensionSupportCloudExporting*>(&root));
    EXPECT_EQ(root.qt_metacast("QObject"), static_cast<QObject*>(&root));
    EXPECT_EQ(root.qt_metacast(nullptr), nullptr);
    EXPECT_EQ(root.qt_metacast("Nope"), nullptr);
}

TEST(PluginFrame, Conversions) {
    CQuarelColor c = CQuarelConvert::QColorToCQuarelColor(QColor(255, 0, 128, 255));
    EXPECT_EQ(c.R(), 1.0);
    EXPECT_EQ(c.G(), 0.0);
    // Channels map from 0..255 to 0..1 by division by 255, so 128 gives 128 / 255.
    EXPECT_EQ(c.B(), 128 / 255.0);
    EXPECT_EQ(c.A(), 1.0);
    // The way back truncates: 0.999 * 255 is 254.745 and gives 254, and 0.5 * 255 is 127.5 and
    // gives 127.
    QColor q = CQuarelConvert::CQuarelColorToQColor(CQuarelColor(0.999, 0.5, 0.0, 1.0));
    EXPECT_EQ(q, QColor(254, 127, 0, 255));
    // The emoji takes two UTF-16 units in a QString, so this text has 7 units there but 6 code
    // points.
    QString text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80");
    CQuarelString wide = CQuarelConvert::QStringToCQuarelString(text);
    EXPECT_EQ(wide.Length(), 6u);  // one code point each, the emoji too
    EXPECT_EQ(CQuarelConvert::CQuarelStringToQString(wide), text);
}

}  // namespace

TEST(MemoryRoom, ReadsWhatTheSystemAndTheGroupLeave) {
    using namespace Quarel::memory_room;
    constexpr uint64_t kUnlimited = ~uint64_t(0);
    // The line is found by its label, not its position, and the kB figure is multiplied by 1024.
    EXPECT_EQ(systemAvailable("MemTotal:       24000000 kB\nMemFree:  100 kB\nMemAvailable:   2048 kB\n"),
              2048u * 1024);
    EXPECT_EQ(systemAvailable("MemTotal: 1 kB\n"), kUnlimited);  // a kernel too old to say
    struct Case {
        const char *max, *current;
        uint64_t room;
    } cases[] = {
        {"max\n", "123\n", kUnlimited},                       // no limit set
        {"", "", kUnlimited},                                 // no memory controller here
        {"1000\n", "400\n", 600},                             // what the limit leaves
        {"1000\n", "1200\n", 0},                              // already past it
        {"9223372036854771712\n", "5", 9223372036854771707},  // the first kind's "no limit"
        {"12abc", "0", kUnlimited},                           // not a number: no limit read
    };
    // The streamed texts name the failing row, since the rows share one assertion.
    for (const Case& c : cases) EXPECT_EQ(groupRoom(c.max, c.current), c.room) << c.max << " / " << c.current;
    // The real figure depends on the machine, so the test asks only that some room is left.
    EXPECT_GT(Quarel::QuarelMemoryRoom(), 0u);
}
