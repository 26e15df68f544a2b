#pragma once

// FModuleManager: modules by name, each created and started once on first load.
//
// A module registers its factory with IMPLEMENT_MODULE(FMyModule, MyModule)
// in one of its source files. A module interface that declares
//   static IModuleInterface* CreateModuleInstance();
// is also registered by LoadModuleChecked<IThatInterface>(Name) itself,
// which keeps the module linked into every program that loads it that way.

#include "Misc/AssertionMacros.h"
#include "Misc/Name.h"
#include "Modules/ModuleInterface.h"

#include <type_traits>

class FModuleManager
{
public:
	using FModuleFactory = IModuleInterface* (*)();

	static FModuleManager& Get();

	void RegisterModule(FName Name, FModuleFactory Factory);
	bool IsModuleRegistered(FName Name) const;
	// Creates and starts the module on first call; null when no module has the name.
	IModuleInterface* LoadModule(FName Name);
	bool IsModuleLoaded(FName Name) const;
	IModuleInterface* GetModule(FName Name) const;
	// Shuts the loaded modules down, last loaded first, and frees them.
	void UnloadModulesAtShutdown();

	template <typename TModuleInterface>
	static TModuleInterface& LoadModuleChecked(FName Name)
	{
		static_assert(std::is_base_of_v<IModuleInterface, TModuleInterface>, "modules derive from IModuleInterface");
		if constexpr (HasFactory<TModuleInterface>(0))
		{
			if (!Get().IsModuleRegistered(Name)) Get().RegisterModule(Name, &TModuleInterface::CreateModuleInstance);
		}
		IModuleInterface* Module = Get().LoadModule(Name);
		checkf(Module, TEXT("LoadModuleChecked: no module of that name"));
		return static_cast<TModuleInterface&>(*Module);
	}

private:
	template <typename T>
	static constexpr auto HasFactory(int) -> decltype(&T::CreateModuleInstance, bool())
	{
		return true;
	}
	template <typename T>
	static constexpr bool HasFactory(...)
	{
		return false;
	}

	FModuleManager() = default;
	struct FImpl;
	FImpl& Impl() const;
};

namespace StandIn
{
struct FModuleRegistrar
{
	FModuleRegistrar(const TCHAR* Name, FModuleManager::FModuleFactory Factory) { FModuleManager::Get().RegisterModule(FName(Name), Factory); }
};
}

#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                                                                \
	static ::StandIn::FModuleRegistrar ModuleRegistrar_##ModuleName(TEXT(#ModuleName), []() -> IModuleInterface* { return new ModuleImplClass(); });
#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)
