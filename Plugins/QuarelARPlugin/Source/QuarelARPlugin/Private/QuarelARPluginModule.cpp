// The AR plug-in's module: started with the engine, with nothing of its own
// to do on a desktop.

#include "Modules/ModuleManager.h"

namespace
{
class QuarelARPluginImpl final : public IModuleInterface
{
public:
	void StartupModule() override
	{
		// A device build would read its settings here.
		if (FModuleManager::Get().IsModuleLoaded(TEXT("Settings"))) FModuleManager::Get().GetModule(TEXT("Settings"));
	}
	void ShutdownModule() override {}
};
}

IMPLEMENT_MODULE(QuarelARPluginImpl, QuarelARPlugin)
