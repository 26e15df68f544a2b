#pragma once
#include "CQuarelSceneNode.h"

namespace Quarel {

// A grouping node: assemblies and parts.
class QUAREL_CORE_API CQuarelTransformNode : public CQuarelSceneNode {
public:
    static CQuarelTransformNode* Create(CQuarelDocument* document);
    CQuarelString DefaultLabel() const override { return CQuarelString(L"T"); }

protected:
    CQuarelSceneNode* CloneNode(CQuarelDocument* document) const override;
};

}  // namespace Quarel
