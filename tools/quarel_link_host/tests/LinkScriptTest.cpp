/*
 * Checks the frame builders against hand-worked bytes and offsets, then the script parser against
 * those builders. Parser tests compare whole frames, so they depend on the builders being right,
 * which the first two tests pin down in part. Bad input is checked by its exact message, so
 * rewording an error in the parser means changing the table here.
 */
#include "LinkScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using quarel_link::Bytes;

namespace {
std::vector<quarel_link::ScriptStep> parse(const std::string& text) {
  std::istringstream in(text);
  return quarel_link::parseScript(in);
}
} // namespace

TEST(LinkFrames, MoveFrameIsByteExact) {
  // 0x10 is L = 16: 4 bytes of id and three 4-byte floats. 1.0f is 0x3f800000, low byte first.
  const Bytes expected = {0x10, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 0x40, 0x40};
  EXPECT_EQ(quarel_link::moveFrame(1, 2, 3), expected);
}

TEST(LinkFrames, GuidsArePaddedWithNulsAndMatricesKeepSceneFileOrder) {
  const Bytes hide = quarel_link::hideShowFrame("abc", true);
  // 8 bytes of header, 36 of GUID and 4 of flag make 48; L leaves out its own 4 and is 44.
  ASSERT_EQ(hide.size(), 48u);
  EXPECT_EQ(hide[0], 44);
  EXPECT_EQ(hide[8], 'a');
  // Bytes 11 and 43 are the first and last padding after "abc"; the flag starts at 44.
  EXPECT_EQ(hide[11], 0);
  EXPECT_EQ(hide[43], 0);
  EXPECT_EQ(hide[44], 0); // 0 hides
  EXPECT_EQ(quarel_link::hideShowFrame("abc", false)[44], 1);

  const Bytes transform = quarel_link::transformFrame({{"t", quarel_link::translationMatrix(5, 6, 7)}});
  ASSERT_EQ(transform.size(), 8u + 164u);
  double m03 = 0;
  // Skips header, GUID and three doubles to reach m03. A transposed matrix would hold 0 there. The
  // copy reads in host byte order, so it expects a little-endian machine.
  std::memcpy(&m03, transform.data() + 8 + 36 + 3 * 8, 8);
  EXPECT_EQ(m03, 5.0);
}

TEST(LinkScript, EachCommandBecomesItsFrameAndWaitsArePauses) {
  const auto steps = parse(
      "# demo\n"
      "move 1 2 3\n"
      "rotate 10 -20   # comment\n"
      "transform T-Table translate 1 2 3\n"
      "transform t 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n"
      "hide node\n"
      "show node\n"
      "disablekeys 0x01000012 65 0x31\n"
      "wait 25\n"
      "\n");
  // Ten lines give eight steps, as the comment line and the blank one add none. ASSERT stops the
  // test before the indexing below could run past the end.
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].frame, quarel_link::moveFrame(1, 2, 3));
  EXPECT_EQ(steps[1].frame, quarel_link::rotateFrame(10, -20));
  EXPECT_EQ(steps[2].frame, quarel_link::transformFrame({{"T-Table", quarel_link::translationMatrix(1, 2, 3)}}));
  // The 16 values spell the identity, which equals a translation by zero.
  EXPECT_EQ(steps[3].frame, quarel_link::transformFrame({{"t", quarel_link::translationMatrix(0, 0, 0)}}));
  EXPECT_EQ(steps[4].frame, quarel_link::hideShowFrame("node", true));
  EXPECT_EQ(steps[5].frame, quarel_link::hideShowFrame("node", false));
  EXPECT_EQ(steps[6].frame, quarel_link::disableKeysFrame({0x01000012, 65, 0x31}));
  EXPECT_TRUE(steps[7].frame.empty());
  EXPECT_EQ(steps[7].waitMs, 25);
}

TEST(LinkScript, BadLinesNameTheirLineNumber) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"jump 1", "line 1: unknown command 'jump'"},
      {"\nmove 1 2", "line 2: expected Z"},
      {"rotate 1 2 3", "line 1: unexpected '3'"},
      {"transform g 1 2 3", "line 1: expected 16 values"},
      {"hide 0123456789012345678901234567890123456", "line 1: GUID longer than 36 bytes"},
      {"disablekeys 12x", "line 1: bad key code '12x'"},
      {"wait -1", "line 1: negative wait"},
  };
  // A line that parses without throwing is a failure too, hence ADD_FAILURE after the call.
  for (const auto& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message) << c.text;
    }
  }
}
