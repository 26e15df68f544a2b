#pragma once

// Base of a plug-in's user extension: made by the plug-in's static
// initialiser, it registers itself with the root and, when the host calls
// Initialize, registers the plug-in's importers or exporters.
class CQuarelExtension {
public:
    CQuarelExtension();
    virtual ~CQuarelExtension();
    virtual void Initialize() = 0;
    virtual void AboutToShutDown() {}
};
