// The sweep's cases come from the key tables: every key a swept kind's
// table lists with a type the sweep can set has a case of its own, at
// every value, and no case sets a key its kind does not read.

#include "api/key_table.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

using zelvin::key_table::KindTable;
using zelvin::key_table::ValueType;

bool sweepable(ValueType t) {
  return t == ValueType::Int1 || t == ValueType::Float1 || t == ValueType::Float2 || t == ValueType::Float3 ||
         t == ValueType::Transform;
}

// Kind code of the case (0 for the renderer list) -> key -> values.
std::map<uint16_t, std::map<uint16_t, std::multiset<float>>> oneKeyCases() {
  std::map<uint16_t, std::map<uint16_t, std::multiset<float>>> out;
  for (const zelvin_sweep::Case& c : zelvin_sweep::allCases())
    if (c.key) out[c.kind->type][c.key->key].insert(c.value);
  return out;
}

TEST(SweepCases, EveryKeyOfEverySweptKindHasACaseAtEveryValue) {
  const auto cases = oneKeyCases();
  int swept = 0;
  for (const KindTable& t : zelvin::key_table::kindTables()) {
    const bool tracer = t.kind >= zelvin::kind::PathTracer && t.kind <= zelvin::kind::ElementTracer;
    const bool kindSwept =
        (t.kind & 0xf000) == 0x7000 || (t.kind & 0xf000) == 0xa000 || t.kind == zelvin::kind::PinholeCamera || tracer;
    if (!kindSwept) continue;
    const auto kind = cases.find(tracer ? 0 : t.kind);
    ASSERT_NE(kind, cases.end()) << t.name << " has no cases";
    for (const auto& row : t.rows) {
      if (!sweepable(row.type)) continue;
      const auto key = kind->second.find(row.key);
      ASSERT_NE(key, kind->second.end()) << t.name << " " << row.name << " is never swept";
      EXPECT_EQ(key->second.size(), 6u) << t.name << " " << row.name;
      ++swept;
    }
  }
  EXPECT_GT(swept, 100);
}

TEST(SweepCases, NoCaseSetsAKeyItsKindDoesNotRead) {
  std::map<uint16_t, std::set<uint16_t>> read;
  for (const KindTable& t : zelvin::key_table::kindTables()) {
    const bool tracer = t.kind >= zelvin::kind::PathTracer && t.kind <= zelvin::kind::ElementTracer;
    for (const auto& row : t.rows) read[tracer ? 0 : t.kind].insert(row.key);
  }
  for (const auto& kind : oneKeyCases())
    for (const auto& key : kind.second)
      EXPECT_TRUE(read[kind.first].count(key.first)) << std::hex << kind.first << " key " << key.first;
}

} // namespace
