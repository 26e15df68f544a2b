#pragma once

// The host's script: one command a line, '#' starts a comment.
//   move X Y Z                     pawn offset in engine units
//   rotate PITCH YAW               pawn input
//   transform GUID translate X Y Z a translation
//   transform GUID V0 ... V15      a matrix in scene-file order
//   hide GUID | show GUID
//   disablekeys CODE...            host key codes, decimal or 0x hex
//   wait MS                        a pause before the next frame
// Lines with the same GUID-less command may repeat; a transform line is one
// record of one frame.

#include "LinkFrames.h"

#include <istream>
#include <string>
#include <vector>

namespace quarel_link {

struct ScriptStep {
  Bytes frame; // empty for a wait
  int waitMs = 0;
};

// Throws std::runtime_error "line N: ..." on a line it cannot read.
std::vector<ScriptStep> parseScript(std::istream& in);

} // namespace quarel_link
