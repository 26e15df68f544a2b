#pragma once

// Reading a scene file: exactly one serialized QuarelProtoBuf::Document,
// taken whole or not at all.

#include <iosfwd>
#include <string>

namespace QuarelProtoBuf {
class Document;
}

enum class EQuarelSceneFileStatus {
  Parsed,       // the document holds the whole file
  CannotOpen,   // missing, unreadable or not a file
  NotADocument  // malformed, too deep, invalid UTF-8, or a read error
};

struct FQuarelSceneFileResult {
  EQuarelSceneFileStatus Status = EQuarelSceneFileStatus::CannotOpen;
  // What protobuf logged during the parse, one "LEVEL: message" per line.
  // Nothing of it reaches protobuf's own log handler.
  std::string Log;

  explicit operator bool() const { return Status == EQuarelSceneFileStatus::Parsed; }
};

// Parses the file at Utf8Path into Out. Unknown fields are dropped. On any
// failure Out is left empty.
FQuarelSceneFileResult ParseQuarelSceneFile(const std::string& Utf8Path, QuarelProtoBuf::Document& Out);

// The same for an open binary stream, read to its end.
FQuarelSceneFileResult ParseQuarelSceneStream(std::istream& In, QuarelProtoBuf::Document& Out);
