#pragma once

// The "ImageWrapper" module:
//   IImageWrapperModule& Module = FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName("ImageWrapper"));
//   TSharedPtr<IImageWrapper> Png = Module.CreateImageWrapper(EImageFormat::PNG);

#include "IImageWrapper.h"
#include "Modules/ModuleManager.h"

class IImageWrapperModule : public IModuleInterface
{
public:
	// A new decoder for the format; empty for EImageFormat::Invalid.
	virtual TSharedPtr<IImageWrapper> CreateImageWrapper(const EImageFormat InFormat) = 0;

	static IModuleInterface* CreateModuleInstance();
};
