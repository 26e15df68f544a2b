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
  static const std::map<uint16_t, Bridge> all = {
      {0x3000, bridge<PinHoleCamera>()},         {0x3001, bridge<ParallelCamera>()},
      {0x3002, bridge<BakingCamera>()},          {0x3003, bridge<SphericalCamera>()},
      {0x5000, bridge<NearestNeighborTexture>()}, {0x5001, bridge<BilinearTexture>()},
      {0x0506, bridge<Spherical>()},             {0x7000, bridge<Matte>()},
      {0x7001, bridge<Plastic>()},               {0x7002, bridge<Dielectric>()},
      {0x7003, bridge<RoughDielectric>()},       {0x7004, bridge<Dielectric>()},
      {0x7005, bridge<ThinDielectric>()},        {0x7006, bridge<ThinSSS>()},
      {0x7007, bridge<Mirror>()},                {0x7008, bridge<Metal>()},
      {0x7009, bridge<MetallicPaint>()},         {0x700a, bridge<ShinyMetal>()},
      {0x700b, bridge<MatteTextured>()},         {0x700c, bridge<Obj>()},
      {0x700d, bridge<Velvet>()},                {0x700e, bridge<Emitter>()},
      {0x700f, bridge<ThinDielectric>()},        {0x8000, bridge<SimdTriangleMesh>()},
      {0x8001, bridge<Triangle>()},              {0x8002, bridge<Sphere>()},
      {0x9000, bridge<DebugRenderer>()},         {0x9001, bridge<PathTracer>()},
      {0x9002, bridge<MisPathTracer>()},         {0x9003, bridge<FastPathTracer>()},
      {0x9004, bridge<VPL>()},                   {0x9005, bridge<ElementTracer>()},
      {0xa000, bridge<AmbientLight>()},          {0xa001, bridge<PointLight>()},
      {0xa002, bridge<SpotLight>()},             {0xa003, bridge<DirectionalLight>()},
      {0xa004, bridge<DistantLight>()},          {0xa005, bridge<HDRILight>()},
      {0xa006, bridge<TriangleLight>()},         {0xa007, bridge<SkyModelLight>()},
      {0xa008, bridge<IESPointLight>()},         {0xa500, bridge<DefaultToneMapper>()},
      {0xa501, bridge<Uncharted2ToneMapper>()},
  };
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
    case 0x3002: {
      const float size[2] = {1, 1};
      p.set(0x209, Variant::floats(size, 2));
      p.set(0x20c, Variant(pointData, Variant::FLOAT3, 4, 12, 0));
      p.set(0x20b, Variant(pointData, Variant::FLOAT3, 4, 12, 0));
      p.set(0x20a, Variant(Data::borrow(flags, sizeof(flags)), Variant::BOOL1, 4, 1, 0));
      break;
    }
    case 0x8000:
      p.set(0x60a, Variant(pointData, Variant::FLOAT3, 4, 12, 0));
      p.set(0x611, Variant(Data::borrow(triangle, sizeof(triangle)), Variant::INT3, 1, 12, 0));
      break;
    case 0x8002:
      p.set(0x603, ints(2));
      p.set(0x604, ints(3));
      break;
    case 0xa005: p.set(0x40a, Variant(Variant::IMAGE, SimdRef(newFakeObject("image")))); break;
    case 0xa008: {
      Ref<IESHelper> ies(new IESHelper);
      ies->intensity.assign(IESHelper::kWidth * IESHelper::kHeight, 1.0f);
      ies->weights = Array2D<float>(IESHelper::kHeight, IESHelper::kWidth);
      p.set(0x415, Variant(ies));
      break;
    }
    case 0x9002: case 0x9003: case 0x9004:
      // The ground shininess key is read only when this flag asks for it.
      p.set(0x513, Variant::bools(&flags[0], 1));
      break;
    default: break;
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
    case ValueType::Float1: return Variant::FLOAT1;
    case ValueType::Float2: return Variant::FLOAT2;
    case ValueType::Float3: return Variant::FLOAT3;
    case ValueType::Int1: return Variant::INT1;
    case ValueType::Bool1: return Variant::BOOL1;
    case ValueType::Texture: return Variant::TEXTURE;
    case ValueType::Image: return Variant::IMAGE;
    case ValueType::Backplate: return Variant::BACKPLATE;
    case ValueType::Ies: return Variant::IES;
    case ValueType::Transform: return Variant::TRANSFORM;
    case ValueType::String: return Variant::STRING;
    case ValueType::Array: break;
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
        if (!row.fallback.empty() && !r.fallback.empty()) {
          EXPECT_EQ(r.fallback, row.fallback) << row.name;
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
    case Check::WithinUnit: return Variant::floats(outside, 3);
    case Check::Invertible: return Variant::transform(zero);
    case Check::Any: break;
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
    for (const KeyRow& row : t.rows) EXPECT_TRUE(rows.insert(row.key).second) << t.name << " lists " << row.name << " twice";
  }
}

}  // namespace
}  // namespace testing
}  // namespace zelvin
