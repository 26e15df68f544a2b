/*
 * Creates materials through the document's Make, which ties them to it.
 */
#include "CQuarelMaterial.h"

#include "CQuarelDocument.h"

namespace Quarel {

CQuarelMaterial* CQuarelMaterial::Create(CQuarelDocument* document) { return document->Make<CQuarelMaterial>(); }

}  // namespace Quarel
