#include "CQuarelExtensionJTImporter.h"

#include "CQuarelExtensionRoot.h"
#include "CQuarelJTImporter.h"

void CQuarelExtensionJTImporter::Initialize() { CQuarelExtensionRoot::RegisterImporter(new CQuarelJTImporter()); }

// Made when the library loads and again when the host initialises the
// plug-in after a shut-down; the root deletes it at shut-down.
CQuarelExtensionJTImporter* instance_CQuarelExtensionJTImporter = nullptr;

namespace {

CQuarelExtension* makeExtension() { return instance_CQuarelExtensionJTImporter = new CQuarelExtensionJTImporter(); }

const bool made = (CQuarelExtensionRoot::RegisterUserExtensionMaker(makeExtension), makeExtension() != nullptr);

}  // namespace
