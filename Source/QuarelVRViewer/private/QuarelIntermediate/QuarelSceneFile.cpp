#include "QuarelSceneFile.h"

#include "Document.pb.h"
#include "HAL/RegularFile.h"
#include "QuarelSceneLists.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/logging.h>

#include <google/protobuf/wire_format_lite.h>

#include <istream>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// The largest total-bytes limit protobuf accepts, so that large scenes parse.
// This protobuf takes no separate warning threshold.
constexpr int SceneFileByteLimit = 2147483647;

// Protobuf has one process-wide log handler, a plain function without
// context. The parsing thread points its own sink at the result; messages
// from other threads go on to the handler that was installed before.
std::mutex CaptureMutex;
google::protobuf::LogHandler* PreviousHandler = nullptr;
thread_local std::string* CaptureSink = nullptr;

const char* LevelName(google::protobuf::LogLevel Level) {
  switch (Level) {
    case google::protobuf::LOGLEVEL_INFO:
      return "INFO";
    case google::protobuf::LOGLEVEL_WARNING:
      return "WARNING";
    case google::protobuf::LOGLEVEL_ERROR:
      return "ERROR";
    case google::protobuf::LOGLEVEL_FATAL:
      return "FATAL";
  }
  return "LOG";
}

void CaptureLogMessage(google::protobuf::LogLevel Level, const char* FileName, int Line, const std::string& Message) {
  if (CaptureSink) {
    CaptureSink->append(LevelName(Level)).append(": ").append(Message).append("\n");
  } else if (PreviousHandler) {
    PreviousHandler(Level, FileName, Line, Message);
  }
}

// Installs the capturing handler for one parse and puts the previous one
// back afterwards, also a null (silencing) one.
class FProtobufLogCapture {
 public:
  explicit FProtobufLogCapture(std::string& Sink) : Lock(CaptureMutex) {
    CaptureSink = &Sink;
    PreviousHandler = google::protobuf::SetLogHandler(&CaptureLogMessage);
  }
  ~FProtobufLogCapture() {
    google::protobuf::SetLogHandler(PreviousHandler);
    CaptureSink = nullptr;
  }
  FProtobufLogCapture(const FProtobufLogCapture&) = delete;
  FProtobufLogCapture& operator=(const FProtobufLogCapture&) = delete;

 private:
  std::lock_guard<std::mutex> Lock;
};

// Walks the top-level fields of a document that did not parse: true when
// the data runs out inside one (a length past the end, a varint or tag cut
// off), false when the fields are whole and the fault lies in them. Size is
// the number of bytes in the data, or -1 when unknown.
bool EndsInsideAField(google::protobuf::io::ZeroCopyInputStream& Raw, int64_t Size) {
  using google::protobuf::internal::WireFormatLite;
  if (Size < 0) return false;
  google::protobuf::io::CodedInputStream Input(&Raw);
  Input.SetTotalBytesLimit(SceneFileByteLimit);
  for (;;) {
    const uint32_t Tag = Input.ReadTag();
    if (Tag == 0) return !Input.ConsumedEntireMessage() && Input.CurrentPosition() >= Size;
    if (!WireFormatLite::SkipField(&Input, Tag)) return Input.CurrentPosition() >= Size;
    // A file stream skips by seeking, also past its end.
    if (Input.CurrentPosition() > Size) return true;
  }
}

// Reads the whole document from Input into Out.
bool ParseWhole(google::protobuf::io::CodedInputStream& Input, QuarelProtoBuf::Document& Out) {
  return Out.ParseFromCodedStream(&Input);
}

// Parses Raw into Out with Parse (true when Out took the document); on
// failure Out is cleared. ReadError tells whether the source failed
// underneath; Rewind starts it again for the second look at a document that
// did not parse (null: no second look).
template <typename ParseType, typename RewindType>
FQuarelSceneFileResult ParseRaw(google::protobuf::io::ZeroCopyInputStream& Raw, QuarelProtoBuf::Document& Out,
                                ParseType Parse, bool (*ReadError)(void*), void* Source, RewindType Rewind,
                                int64_t Size) {
  FQuarelSceneFileResult Result;
  Result.Status = EQuarelSceneFileStatus::NotADocument;
  Result.Problem = EQuarelSceneFileProblem::NotADocument;
  bool bParsed = false;
  {
    FProtobufLogCapture Capture(Result.Log);
    google::protobuf::io::CodedInputStream Input(&Raw);
    Input.SetTotalBytesLimit(SceneFileByteLimit);
    // An end-group or zero tag ends a message for protobuf, also at the
    // top level: the bytes after it would go unread and garbage starting
    // with such a byte would pass as an empty scene.
    bParsed = Parse(Input, Out) && Input.ConsumedEntireMessage();
  }
  // A read error looks like the end of the data to protobuf; a document cut
  // at a field boundary would then pass as whole.
  if (ReadError(Source)) {
    Out.Clear();
    Result.Problem = EQuarelSceneFileProblem::Unreadable;
    return Result;
  }
  if (!bParsed) {
    Out.Clear();
    if (google::protobuf::io::ZeroCopyInputStream* Again = Rewind()) {
      if (EndsInsideAField(*Again, Size)) Result.Problem = EQuarelSceneFileProblem::CutShort;
    }
    return Result;
  }
  // Proto3 messages keep unknown fields in this protobuf; a scene file's are
  // only skipped.
  Out.DiscardUnknownFields();
  Result.Status = EQuarelSceneFileStatus::Parsed;
  Result.Problem = EQuarelSceneFileProblem::None;
  return Result;
}

FQuarelSceneFileResult CannotOpen(EQuarelSceneFileProblem Problem) {
  FQuarelSceneFileResult Result;
  Result.Problem = Problem;
  return Result;
}

// Opens the file at Utf8Path as a scene file and parses it with Parse
// (see ParseRaw); Lists, if given, keep the file to read from.
template <typename ParseType>
FQuarelSceneFileResult ParseFile(const std::string& Utf8Path, QuarelProtoBuf::Document& Out, ParseType Parse,
                                 int BlockSize, FQuarelSceneLists* Lists) {
  Out.Clear();
  FRegularFile File(Utf8Path);
  switch (File.GetProblem()) {
    case ERegularFileProblem::None:
      break;
    case ERegularFileProblem::Missing:
      return CannotOpen(EQuarelSceneFileProblem::Missing);
    case ERegularFileProblem::NotARegularFile:
      return CannotOpen(EQuarelSceneFileProblem::NotARegularFile);
    case ERegularFileProblem::Unreadable:
    case ERegularFileProblem::TooLarge:
      return CannotOpen(EQuarelSceneFileProblem::Unreadable);
  }

  google::protobuf::io::FileInputStream RawInput(File.GetDescriptor(), BlockSize > 0 ? BlockSize : -1);
  std::unique_ptr<google::protobuf::io::FileInputStream> Again;
  auto Rewind = [&]() -> google::protobuf::io::ZeroCopyInputStream* {
    if (::lseek(File.GetDescriptor(), 0, SEEK_SET) != 0) return nullptr;
    Again = std::make_unique<google::protobuf::io::FileInputStream>(File.GetDescriptor());
    return Again.get();
  };
  FQuarelSceneFileResult Result = ParseRaw(
      RawInput, Out, Parse,
      [](void* Source) { return static_cast<google::protobuf::io::FileInputStream*>(Source)->GetErrno() != 0; },
      &RawInput, Rewind, File.GetSize());
  if (Result && Lists) Lists->ReadFrom(File.Release());
  return Result;
}

}  // namespace

const char* DescribeQuarelSceneFileProblem(EQuarelSceneFileProblem Problem) {
  switch (Problem) {
    case EQuarelSceneFileProblem::None:
      return "read";
    case EQuarelSceneFileProblem::Missing:
      return "no such file";
    case EQuarelSceneFileProblem::NotARegularFile:
      return "not a regular file";
    case EQuarelSceneFileProblem::Unreadable:
      return "cannot be read";
    case EQuarelSceneFileProblem::NotADocument:
      return "not a scene document";
    case EQuarelSceneFileProblem::CutShort:
      return "cut short";
  }
  return "cannot be read";
}

FQuarelSceneFileResult ParseQuarelSceneStream(std::istream& In, QuarelProtoBuf::Document& Out) {
  google::protobuf::io::IstreamInputStream RawInput(&In);
  std::unique_ptr<google::protobuf::io::IstreamInputStream> Again;
  const std::istream::pos_type Start = In.tellg();
  int64_t Size = -1;
  if (Start != std::istream::pos_type(-1) && In.seekg(0, std::ios::end)) {
    Size = static_cast<int64_t>(In.tellg() - Start);
    In.seekg(Start);
  }
  In.clear();
  auto Rewind = [&]() -> google::protobuf::io::ZeroCopyInputStream* {
    In.clear();
    if (Size < 0 || !In.seekg(Start)) return nullptr;
    Again = std::make_unique<google::protobuf::io::IstreamInputStream>(&In);
    return Again.get();
  };
  return ParseRaw(
      RawInput, Out, &ParseWhole, [](void* Source) { return static_cast<std::istream*>(Source)->bad(); }, &In, Rewind,
      Size);
}

FQuarelSceneFileResult ParseQuarelSceneFile(const std::string& Utf8Path, QuarelProtoBuf::Document& Out) {
  return ParseFile(Utf8Path, Out, &ParseWhole, 0, nullptr);
}

FQuarelSceneFileResult ParseQuarelSceneFileByLists(const std::string& Utf8Path, QuarelProtoBuf::Document& Out,
                                                   FQuarelSceneLists& Lists) {
  Lists.Clear();
  // Read in large blocks: the entries are copied out of them once.
  constexpr int BlockSize = 256 * 1024;
  auto Split = [&Lists](google::protobuf::io::CodedInputStream& Input, QuarelProtoBuf::Document& Document) {
    std::string Rest;
    return Lists.Split(Input, Rest) && Input.ConsumedEntireMessage() && Document.ParseFromString(Rest);
  };
  FQuarelSceneFileResult Result = ParseFile(Utf8Path, Out, Split, BlockSize, &Lists);
  if (!Result) Lists.Clear();
  return Result;
}
