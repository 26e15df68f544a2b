// The key tables against the bridges: every kind's bridge, run over stand-in
// kernels, reads exactly the keys its table lists, with the value type of
// the key and, where the table gives a constant default, that default.

#include "api/bridges/cameras.h"
#include "api/bridges/refused_value.h"
#include "api/bridges/lights.h"
#include "api/bridges/materials.h"
#include "api/bridges/renderers.h"
#include "api/bridges/textures.h"
#include "api/bridges/tonemappers.h"
#include "api/bridges/triangle.h"
#include "api/data.h"
#include "api/tests/fake_kernel.h"
#include "api/key_table.h"
#include "shapes/sphere.h"
#include "shapes/trianglemesh.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

namespace zelvin {
namespace testing {
namespace {

template <typename R>
R fakeResult(const char* name) {
  if constexpr (std::is_same<R, void*>::value) return newFakeObject(name);
  else if constexpr (!std::is_void<R>::value) return R{};
}

// Every kernel entry answers with a fresh fake object or a zero.
void installEveryEntry() {
#define ZELVIN_FAKE_ENTRY(ret, name, params) \
  install<&KernelTable::name>([](auto...) -> ret { return fakeResult<ret>(#name); });
  ZELVIN_KERNEL_ENTRIES(ZELVIN_FAKE_ENTRY)
#undef ZELVIN_FAKE_ENTRY
  // An IES helper starts without a reference, as the kernel's does: the
  // light it is given to holds it, and an update's helper is held and let
  // go at once here, so no helper outlives the test.
  install<&KernelTable::IESPointLight__new>(
      [](const float*, const float*, const float*, const float*, const float*, const float*, void* helper) -> void* {
        return newFakeObject("IESPointLight__new", {helper});
      });
  install<&KernelTable::IESPointLight__Update>(
      [](void*, const float*, const float*, const float*, const float*, const float*, const float*, void* helper) {
        RefCount__incref(helper);
        RefCount__decref(helper);
      });
  // A renderer's ground material is its own: the getter lends one, here one
  // for every renderer, held for the whole run.
  install<&KernelTable::Renderer_getGroundMaterial>([](void*) -> void* {
    static void* const ground = [] {
      void* made = newFakeObject("ground");
      RefCount__incref(made);
      return made;
    }();
    return ground;
  });
  KernelTable& t = kernels();
  t.skyModelStateAllocInit = [](double, double, double) -> void* { return new int(0); };
  t.skyModelStateFree = [](void* state) { delete static_cast<int*>(state); };
  t.skyModelRadiance = [](void*, double, double, int) { return 0.5; };
  t.computeSunRadiance = [](float, int) { return Color(1.0f); };
}

struct Bridge {
  std::function<SimdRef(const Parms&)> create;
  std::function<void(void*, const Parms&)> update;
};

template <typename B>
Bridge bridge() {
  return {&B::create, &B::updateParms};
}

// The bridge of every kind that has a key table.
const std::map<uint16_t, Bridge>& bridges() {
  static const std::map<uint16_t, Bridge> all = [] {
    std::map<uint16_t, Bridge> made = {{kind::SphericalBackplate, bridge<Spherical>()}};
#define ZELVIN_LISTED_BRIDGE_OF(X, kind_, bridge_, ...) made.emplace(kind::kind_, bridge<bridge_>());
    ZELVIN_CAMERA_KINDS(ZELVIN_LISTED_BRIDGE_OF, ~)
    ZELVIN_TEXTURE_KINDS(ZELVIN_LISTED_BRIDGE_OF, ~)
    ZELVIN_MATERIAL_KINDS(ZELVIN_LISTED_BRIDGE_OF, ~)
    ZELVIN_MATERIAL_ALIASES(ZELVIN_LISTED_BRIDGE_OF, ~)
    ZELVIN_SHAPE_KINDS(ZELVIN_LISTED_BRIDGE_OF, ~)
    ZELVIN_LIGHT_KINDS(ZELVIN_LISTED_BRIDGE_OF, ~)
    ZELVIN_TONEMAPPER_KINDS(ZELVIN_LISTED_BRIDGE_OF, ~)
    ZELVIN_RENDERER_KINDS(ZELVIN_LISTED_BRIDGE_OF, ~)
#undef ZELVIN_LISTED_BRIDGE_OF
    return made;
  }();
  return all;
}

// What a kind needs before its bridge reads all of its keys.
void giveRequiredInputs(uint16_t kind, Parms& p) {
  static float points[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  static int32_t triangle[3] = {0, 1, 2};
  static bool flags[4] = {true, true, true, true};
  const Ref<Data> pointData = Data::borrow(points, sizeof(points));
  const auto ints = [](int32_t v) { return Variant::ints(&v, 1); };
  switch (kind) {
    case kind::BakingCamera: {
      const float size[2] = {1, 1};
      p.set(key::BakeSize, Variant::floats(size, 2));
      p.set(key::BakePositions, Variant(pointData, Variant::FLOAT3, 4, 12, 0));
      p.set(key::BakeNormals, Variant(pointData, Variant::FLOAT3, 4, 12, 0));
      p.set(key::BakeValid, Variant(Data::borrow(flags, sizeof(flags)), Variant::BOOL1, 4, 1, 0));
      break;
    }
    case kind::TriangleMesh:
      p.set(key::MeshPositions, Variant(pointData, Variant::FLOAT3, 4, 12, 0));
      p.set(key::MeshTriangles, Variant(Data::borrow(triangle, sizeof(triangle)), Variant::INT3, 1, 12, 0));
      break;
    case kind::Sphere:
      p.set(key::SphereRings, ints(2));
      p.set(key::SphereSegments, ints(3));
      break;
    case kind::HdriLight:
      p.set(key::EnvironmentImage, Variant(Variant::IMAGE, SimdRef(newFakeObject("image"))));
      break;
    case kind::IesPointLight: {
      Ref<IESHelper> ies(new IESHelper);
      ies->intensity.assign(IESHelper::kWidth * IESHelper::kHeight, 1.0f);
      ies->weights = Array2D<float>(IESHelper::kHeight, IESHelper::kWidth);
      p.set(key::IesProfile, Variant(ies));
      break;
    }
    case kind::MisPathTracer:
    case kind::FastPathTracer:
    case kind::VplRenderer:
      // The ground shininess key is read only when this flag asks for it.
      p.set(key::GroundUsesShininess, Variant::bools(&flags[0], 1));
      break;
    default:
      break;
  }
}

std::vector<ParmsRead> readsOf(uint16_t kind, bool update) {
  Parms p;
  giveRequiredInputs(kind, p);
  const Bridge& b = bridges().at(kind);
  std::vector<ParmsRead> log;
  SimdRef object;
  if (update) object = b.create(p);
  recordParmsReads(&log);
  if (update) b.update(object.ptr(), p);
  else object = b.create(p);
  recordParmsReads(nullptr);
  return log;
}

class KeyTables : public ::testing::Test {
protected:
  void SetUp() override {
    resetKernels();
    installEveryEntry();
  }
  void TearDown() override { resetKernels(); }
};

using key_table::KeyRow;
using key_table::KindTable;
using key_table::ValueType;

// The getter type a table type is read with; data arrays come whole.
Variant::Type variantType(ValueType t) {
  switch (t) {
    case ValueType::Float1:
      return Variant::FLOAT1;
    case ValueType::Float2:
      return Variant::FLOAT2;
    case ValueType::Float3:
      return Variant::FLOAT3;
    case ValueType::Int1:
      return Variant::INT1;
    case ValueType::Bool1:
      return Variant::BOOL1;
    case ValueType::Texture:
      return Variant::TEXTURE;
    case ValueType::Image:
      return Variant::IMAGE;
    case ValueType::Backplate:
      return Variant::BACKPLATE;
    case ValueType::Ies:
      return Variant::IES;
    case ValueType::Transform:
      return Variant::TRANSFORM;
    case ValueType::String:
      return Variant::STRING;
    case ValueType::Array:
      break;
  }
  return Variant::EMPTY;
}

TEST_F(KeyTables, EveryKindWithABridgeHasATableAndEveryTableABridge) {
  std::set<uint16_t> tabled;
  for (const KindTable& t : key_table::kindTables()) {
    EXPECT_TRUE(bridges().count(t.kind)) << t.name << " has a table but no bridge";
    EXPECT_TRUE(tabled.insert(t.kind).second) << t.name << " has two tables";
  }
  for (const auto& entry : bridges()) EXPECT_TRUE(tabled.count(entry.first)) << std::hex << entry.first;
}

// Every kind that an operation with a kind list makes is in that list,
// once: the device's switch and the bridges above come from the lists.
TEST_F(KeyTables, TheKindListsNameEveryKindOfTheirOperationOnce) {
  std::map<std::string, std::multiset<uint16_t>> listed;
#define ZELVIN_LISTED_KIND(operation, kind_, ...) listed[operation].insert(kind::kind_);
  ZELVIN_CAMERA_KINDS(ZELVIN_LISTED_KIND, "rtNewCamera")
  ZELVIN_TEXTURE_KINDS(ZELVIN_LISTED_KIND, "rtNewTexture")
  ZELVIN_MATERIAL_KINDS(ZELVIN_LISTED_KIND, "rtNewMaterial")
  ZELVIN_MATERIAL_ALIASES(ZELVIN_LISTED_KIND, "rtNewMaterial")
  ZELVIN_SHAPE_KINDS(ZELVIN_LISTED_KIND, "rtNewShape")
  ZELVIN_LIGHT_KINDS(ZELVIN_LISTED_KIND, "rtNewLight")
  ZELVIN_TONEMAPPER_KINDS(ZELVIN_LISTED_KIND, "rtNewToneMapper")
  ZELVIN_RENDERER_KINDS(ZELVIN_LISTED_KIND, "rtNewRenderer")
#undef ZELVIN_LISTED_KIND
  std::map<std::string, std::multiset<uint16_t>> made;
#define ZELVIN_MADE_KIND(name, code, maker, what) \
  if (listed.count(maker)) made[maker].insert(code);
  ZELVIN_HANDLE_KINDS(ZELVIN_MADE_KIND)
#undef ZELVIN_MADE_KIND
  EXPECT_EQ(listed, made);
}

TEST_F(KeyTables, EveryBridgeReadsExactlyItsTablesKeysAsTheirTypeWithTheirDefaults) {
  for (const KindTable& t : key_table::kindTables()) {
    SCOPED_TRACE(t.name);
    std::map<uint16_t, std::vector<ParmsRead>> read;
    for (bool update : {false, true})
      for (const ParmsRead& r : readsOf(t.kind, update)) read[r.key].push_back(r);
    std::set<uint16_t> listed;
    for (const KeyRow& row : t.rows) {
      listed.insert(row.key);
      const auto it = read.find(row.key);
      if (it == read.end()) {
        ADD_FAILURE() << row.name << " is in the table but never read";
        continue;
      }
      for (const ParmsRead& r : it->second) {
        EXPECT_EQ(r.type, variantType(row.type)) << row.name << " is read as another type";
        // A constant default is the table's; presence checks carry none.
        if (row.count > 0 && !r.fallback.empty()) {
          EXPECT_EQ(r.fallback, key_table::fallbackOf(row)) << row.name;
        }
      }
    }
    for (const auto& entry : read)
      EXPECT_TRUE(listed.count(entry.first)) << "key 0x" << std::hex << entry.first << " is read but not in the table";
  }
}

// A value the row's check refuses, of the row's type.
Variant refusedBy(const KeyRow& row) {
  using key_table::Check;
  const float zero[12] = {};
  const float outside[3] = {0.5f, 1.5f, 0.5f};
  const float negative[3] = {1, -1, 1};
  switch (row.check) {
    case Check::Positive:
    case Check::NonZero:
      return row.type == ValueType::Float3 ? Variant::floats(negative, 3) : Variant::floats(zero, 1);
    case Check::WithinUnit:
      return Variant::floats(outside, 3);
    case Check::Invertible:
      return Variant::transform(zero);
    case Check::Any:
      break;
  }
  return Variant();
}

TEST_F(KeyTables, EveryCheckOfATableRefusesItsValuesNamingTheKey) {
  int checks = 0;
  for (const KindTable& t : key_table::kindTables())
    for (const KeyRow& row : t.rows) {
      if (row.check == key_table::Check::Any) continue;
      ++checks;
      Parms p;
      giveRequiredInputs(t.kind, p);
      p.set(row.key, refusedBy(row));
      try {
        bridges().at(t.kind).create(p);
        ADD_FAILURE() << t.name << " " << row.name << ": accepted";
      } catch (const RefusedValue& refused) {
        EXPECT_EQ(refused.key(), row.key) << t.name << " " << row.name << ": " << refused.what();
      }
    }
  EXPECT_EQ(checks, 25);
}

TEST_F(KeyTables, KindsKeysAndTheirNamesAreEachListedOnce) {
  std::set<uint16_t> codes;
  std::set<std::string> names;
  for (const auto& k : key_table::keys()) {
    EXPECT_TRUE(codes.insert(k.code).second) << k.name;
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
  }
  codes.clear();
  for (const auto& k : key_table::kinds()) EXPECT_TRUE(codes.insert(k.code).second) << k.name;
  for (const KindTable& t : key_table::kindTables()) {
    std::set<uint16_t> rows;
    for (const KeyRow& row : t.rows)
      EXPECT_TRUE(rows.insert(row.key).second) << t.name << " lists " << row.name << " twice";
  }
}

} // namespace
} // namespace testing
} // namespace zelvin
