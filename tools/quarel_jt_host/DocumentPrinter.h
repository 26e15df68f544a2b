#pragma once
#include "CQuarelDocument.h"

#include <ostream>

// Prints a host document's tree: nodes, their metadata, geometry and materials.
void printDocument(std::ostream& out, const Quarel::CQuarelDocument& document);
