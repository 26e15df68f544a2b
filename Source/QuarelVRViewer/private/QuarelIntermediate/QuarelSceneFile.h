#pragma once

// Reading a scene file: exactly one serialized QuarelProtoBuf::Document,
// taken whole or not at all.

#include <iosfwd>
#include <string>

namespace QuarelProtoBuf {
class Document;
}
class FQuarelSceneLists;

enum class EQuarelSceneFileStatus {
  Parsed,       // the document holds the whole file
  CannotOpen,   // missing, unreadable or not a file
  NotADocument  // malformed, too deep, invalid UTF-8, or a read error
};

// Why a file was not taken, finer than the status.
enum class EQuarelSceneFileProblem {
  None,             // parsed
  Missing,          // no file at the path
  NotARegularFile,  // a folder, a pipe, a device
  Unreadable,       // no permission, or reading failed part-way
  NotADocument,     // the bytes are no scene document
  CutShort          // the file ends inside a field
};

// A few words for a reason, e.g. "not a regular file".
const char* DescribeQuarelSceneFileProblem(EQuarelSceneFileProblem Problem);

struct FQuarelSceneFileResult {
  EQuarelSceneFileStatus Status = EQuarelSceneFileStatus::CannotOpen;
  EQuarelSceneFileProblem Problem = EQuarelSceneFileProblem::Missing;
  // What protobuf logged during the parse, one "LEVEL: message" per line.
  // Nothing of it reaches protobuf's own log handler.
  std::string Log;

  explicit operator bool() const { return Status == EQuarelSceneFileStatus::Parsed; }
};

// Parses the file at Utf8Path into Out. Unknown fields are dropped. On any
// failure Out is left empty. Only a regular file is read: a pipe or a device
// is refused without waiting on it.
FQuarelSceneFileResult ParseQuarelSceneFile(const std::string& Utf8Path, QuarelProtoBuf::Document& Out);

// The same, but the scene graphs' large lists stay in the file (see
// FQuarelSceneLists): Out holds the rest of the document, Lists where each
// entry lies and the file to read them from. Takes and refuses the same
// files as ParseQuarelSceneFile; on failure both are left empty.
FQuarelSceneFileResult ParseQuarelSceneFileByLists(const std::string& Utf8Path, QuarelProtoBuf::Document& Out,
                                                   FQuarelSceneLists& Lists);

// The same for an open binary stream, read to its end. A stream that can
// seek is read a second time after a failed parse, to tell a cut from
// garbage.
FQuarelSceneFileResult ParseQuarelSceneStream(std::istream& In, QuarelProtoBuf::Document& Out);
