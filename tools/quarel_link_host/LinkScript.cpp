/*
 * Turns script text into a list of steps, each holding a finished frame or a pause. parseScript()
 * strips comments, takes the command word and hands the rest of the line to parseLine(), which
 * reads the arguments through take(). Errors are thrown without a position, and parseScript() adds
 * the line number. One bad line discards the whole result.
 */
#include "LinkScript.h"

#include <sstream>
#include <stdexcept>

namespace quarel_link {

namespace {
// Fails on a missing word as well as a malformed one; what names the expected item in the message.
template <typename T>
T take(std::istringstream& words, const char* what) {
  T value{};
  if (!(words >> value)) throw std::runtime_error(std::string("expected ") + what);
  return value;
}

std::int32_t takeKeyCode(std::istringstream& words) {
  const std::string word = take<std::string>(words, "a key code");
  std::size_t used = 0;
  long long code = 0;
  try {
    code = std::stoll(word, &used, 0);
  } catch (const std::exception&) {
    // Reached when stoll finds no number or overflows. word is never empty, so 0 cannot equal its
    // size and the check below throws.
    used = 0;
  }
  // The whole word must be used: "12x" stops after 2 of 3 characters. Parsing as long long lets
  // 3000000000 be refused here instead of wrapping in the cast.
  if (used != word.size() || code < INT32_MIN || code > INT32_MAX)
    throw std::runtime_error("bad key code '" + word + "'");
  return static_cast<std::int32_t>(code);
}

ScriptStep parseLine(std::istringstream& words, const std::string& command) {
  ScriptStep step;
  if (command == "move") {
    // Separate declarators are read left to right. As arguments of one call, the takes could run
    // in any order and swap the axes.
    const float x = take<float>(words, "X"), y = take<float>(words, "Y"), z = take<float>(words, "Z");
    step.frame = moveFrame(x, y, z);
  } else if (command == "rotate") {
    const float pitch = take<float>(words, "pitch"), yaw = take<float>(words, "yaw");
    step.frame = rotateFrame(pitch, yaw);
  } else if (command == "transform") {
    TransformRecord record;
    record.guid = take<std::string>(words, "a GUID");
    // appendGuid() would cut a longer GUID silently and so name another node; exactly 36 bytes
    // still passes.
    if (record.guid.size() > GuidSize) throw std::runtime_error("GUID longer than 36 bytes");
    std::string first = take<std::string>(words, "translate or 16 values");
    if (first == "translate") {
      const double x = take<double>(words, "X"), y = take<double>(words, "Y"), z = take<double>(words, "Z");
      record.matrix = translationMatrix(x, y, z);
    } else {
      // The first matrix value has already left the line's stream, so it is parsed from its own
      // stream and the other 15 from words.
      std::istringstream rest(first);
      record.matrix[0] = take<double>(rest, "16 values");
      for (int i = 1; i < 16; ++i) record.matrix[i] = take<double>(words, "16 values");
    }
    step.frame = transformFrame({record});
  } else if (command == "hide" || command == "show") {
    const std::string guid = take<std::string>(words, "a GUID");
    if (guid.size() > GuidSize) throw std::runtime_error("GUID longer than 36 bytes");
    step.frame = hideShowFrame(guid, command == "hide");
  } else if (command == "disablekeys") {
    // Skipping blanks before the end test keeps trailing spaces from being read as a missing code.
    std::vector<std::int32_t> codes;
    while (words >> std::ws && !words.eof()) codes.push_back(takeKeyCode(words));
    step.frame = disableKeysFrame(codes);
  } else if (command == "wait") {
    step.waitMs = take<int>(words, "milliseconds");
    if (step.waitMs < 0) throw std::runtime_error("negative wait");
  } else {
    throw std::runtime_error("unknown command '" + command + "'");
  }
  // Catches leftovers for every command, so "rotate 1 2 3" fails on '3'.
  std::string extra;
  if (words >> extra) throw std::runtime_error("unexpected '" + extra + "'");
  return step;
}
} // namespace

std::vector<ScriptStep> parseScript(std::istream& in) {
  std::vector<ScriptStep> steps;
  std::string line;
  // Blank and comment lines count too, as continue still runs the increment, so messages match the
  // line in the editor.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    std::istringstream words(line);
    std::string command;
    if (!(words >> command)) continue;
    try {
      steps.push_back(parseLine(words, command));
    } catch (const std::runtime_error& error) {
      throw std::runtime_error("line " + std::to_string(number) + ": " + error.what());
    }
  }
  return steps;
}

} // namespace quarel_link
