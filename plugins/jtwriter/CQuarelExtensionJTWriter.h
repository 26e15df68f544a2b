#pragma once
#include "CQuarelExtension.h"

// The JT export plug-in's user extension: registers the JT exporter.
class CQuarelExtensionJTWriter : public CQuarelExtension {
public:
    ~CQuarelExtensionJTWriter() override = default;
    void Initialize() override;
};
