/*
 * Maps an image format to a newly allocated PNG or JPEG wrapper, so callers share no decoder
 * state.
 */
#include "IImageWrapperModule.h"

#include "JpegImageWrapper.h"
#include "PngImageWrapper.h"

namespace
{
class FImageWrapperModule final : public IImageWrapperModule
{
public:
	TSharedPtr<IImageWrapper> CreateImageWrapper(const EImageFormat InFormat) override
	{
		switch (InFormat)
		{
		case EImageFormat::PNG:
			return MakeShareable(new FPngImageWrapper());
		case EImageFormat::JPEG:
			return MakeShareable(new FJpegImageWrapper());
		// Callers must test for this empty pointer before they use the result.
		default:
			return nullptr;
		}
	}
};
}

IModuleInterface* IImageWrapperModule::CreateModuleInstance()
{
	return new FImageWrapperModule();
}

IMPLEMENT_MODULE(FImageWrapperModule, ImageWrapper)
