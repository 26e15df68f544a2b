/*
 * Creates modules on demand from registered factories and shuts them down together. LoadModule
 * looks for a loaded instance, then a factory, and records the new module before starting it. All
 * calls share one static state without a lock.
 */
#include "Modules/ModuleManager.h"

#include "Containers/Map.h"

#include <memory>
#include <vector>

struct FModuleManager::FImpl
{
	TMap<FName, FModuleFactory> Factories;
	TMap<FName, IModuleInterface*> Loaded;
	// Owns the modules; the pointers in Loaded only refer to them.
	std::vector<std::unique_ptr<IModuleInterface>> LoadOrder;
};

FModuleManager& FModuleManager::Get()
{
	static FModuleManager Manager;
	return Manager;
}

FModuleManager::FImpl& FModuleManager::Impl() const
{
	static FImpl State;
	return State;
}

void FModuleManager::RegisterModule(FName Name, FModuleFactory Factory)
{
	Impl().Factories.Add(Name, Factory);
}

bool FModuleManager::IsModuleRegistered(FName Name) const
{
	return Impl().Factories.Contains(Name);
}

IModuleInterface* FModuleManager::LoadModule(FName Name)
{
	FImpl& State = Impl();
	if (IModuleInterface* const* Existing = State.Loaded.Find(Name)) return *Existing;
	const FModuleFactory* Factory = State.Factories.Find(Name);
	if (!Factory || !*Factory) return nullptr;
	IModuleInterface* Module = (*Factory)();
	if (!Module) return nullptr;
	State.LoadOrder.emplace_back(Module);
	// Recorded before StartupModule runs, so a lookup of the same name from inside it finds this
	// instance and does not create a second one.
	State.Loaded.Add(Name, Module);
	Module->StartupModule();
	return Module;
}

bool FModuleManager::IsModuleLoaded(FName Name) const
{
	return Impl().Loaded.Contains(Name);
}

IModuleInterface* FModuleManager::GetModule(FName Name) const
{
	return Impl().Loaded.FindRef(Name);
}

void FModuleManager::UnloadModulesAtShutdown()
{
	FImpl& State = Impl();
	while (!State.LoadOrder.empty())
	{
		// The last module loaded goes first, and each is told to shut down before pop_back
		// destroys it.
		State.LoadOrder.back()->ShutdownModule();
		State.LoadOrder.pop_back();
	}
	State.Loaded.Empty();
}
