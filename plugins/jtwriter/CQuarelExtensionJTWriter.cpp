#include "CQuarelExtensionJTWriter.h"

#include "CQuarelExtensionRoot.h"
#include "CQuarelJTExporter.h"

void CQuarelExtensionJTWriter::Initialize() { CQuarelExtensionRoot::RegisterExporter(new CQuarelJTExporter()); }

// Made when the library loads and again when the host initialises the
// plug-in after a shut-down; the root deletes it at shut-down.
CQuarelExtensionJTWriter* instance_CQuarelExtensionJTWriter = nullptr;

namespace {

CQuarelExtension* makeExtension() { return instance_CQuarelExtensionJTWriter = new CQuarelExtensionJTWriter(); }

const bool made = (CQuarelExtensionRoot::RegisterUserExtensionMaker(makeExtension), makeExtension() != nullptr);

}  // namespace
