#include "CQuarelExtensionJTWriter.h"

#include "CQuarelExtensionRoot.h"
#include "CQuarelJTExporter.h"

void CQuarelExtensionJTWriter::Initialize() { CQuarelExtensionRoot::RegisterExporter(new CQuarelJTExporter()); }

// Made when the library loads; the root deletes it at shut-down.
CQuarelExtensionJTWriter* instance_CQuarelExtensionJTWriter = new CQuarelExtensionJTWriter();
