#include "QuarelSceneFile.h"

#include "Document.pb.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl.h>
#include <google/protobuf/stubs/logging.h>

#include <filesystem>
#include <fstream>
#include <mutex>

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
    case google::protobuf::LOGLEVEL_INFO: return "INFO";
    case google::protobuf::LOGLEVEL_WARNING: return "WARNING";
    case google::protobuf::LOGLEVEL_ERROR: return "ERROR";
    case google::protobuf::LOGLEVEL_FATAL: return "FATAL";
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

}  // namespace

FQuarelSceneFileResult ParseQuarelSceneStream(std::istream& In, QuarelProtoBuf::Document& Out) {
  FQuarelSceneFileResult Result;
  Result.Status = EQuarelSceneFileStatus::NotADocument;
  bool bParsed = false;
  {
    FProtobufLogCapture Capture(Result.Log);
    google::protobuf::io::IstreamInputStream RawInput(&In);
    google::protobuf::io::CodedInputStream Input(&RawInput);
    Input.SetTotalBytesLimit(SceneFileByteLimit);
    bParsed = Out.ParseFromCodedStream(&Input);
  }
  // A read error looks like the end of the data to protobuf; a document cut
  // at a field boundary would then pass as whole.
  if (!bParsed || In.bad()) {
    Out.Clear();
    return Result;
  }
  // Proto3 messages keep unknown fields in this protobuf; a scene file's are
  // only skipped.
  Out.DiscardUnknownFields();
  Result.Status = EQuarelSceneFileStatus::Parsed;
  return Result;
}

FQuarelSceneFileResult ParseQuarelSceneFile(const std::string& Utf8Path, QuarelProtoBuf::Document& Out) {
  Out.Clear();
  FQuarelSceneFileResult Result;
  std::error_code Error;
  // A directory opens as a stream that reads nothing, which would parse as
  // an empty document.
  if (std::filesystem::is_directory(Utf8Path, Error)) {
    return Result;
  }
  std::ifstream File(Utf8Path, std::ios::binary);
  if (!File) {
    return Result;
  }
  return ParseQuarelSceneStream(File, Out);
}
