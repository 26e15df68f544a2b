#pragma once
#include "CQuarelExtension.h"

// The JT import plug-in's user extension: registers the JT importer.
class CQuarelExtensionJTImporter : public CQuarelExtension {
public:
    ~CQuarelExtensionJTImporter() override = default;
    void Initialize() override;
};
