#include "CQuarelExtensionJTImporter.h"

#include "CQuarelExtensionRoot.h"
#include "CQuarelJTImporter.h"

void CQuarelExtensionJTImporter::Initialize() { CQuarelExtensionRoot::RegisterImporter(new CQuarelJTImporter()); }

// Made when the library loads; the root deletes it at shut-down.
CQuarelExtensionJTImporter* instance_CQuarelExtensionJTImporter = new CQuarelExtensionJTImporter();
