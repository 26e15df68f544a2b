// Render settings: fog, light-map strength, the environment cube map, sun,
// sky and background.

#include "QuarelProtobufReader.h"

#include "Misc/Paths.h"
#include "QuarelData.h"
#include "QuarelProtobufReaderConversions.h"
#include "RenderInfo.pb.h"
#include "Textures/Texture2D.h"

using namespace QuarelReaderConversions;

// Starts from the defaults of FQuarelRenderInfo and overwrites only what the message holds. The VR
// part and the Zelvin part are read independently, so either, both or neither may be present.
FQuarelRenderInfo QuarelProtobufReader::processSceneRenderInfo(const QuarelProtoBuf::RenderInfo& Message)
{
	FQuarelRenderInfo Info;
	UQuarelData* Database = GetDatabase();
	if (&Message != &QuarelProtoBuf::RenderInfo::default_instance() && Message.has_vrinfo())
	{
		const QuarelProtoBuf::VRRenderInfo& VR = Message.vrinfo();
		Info.bEnableFog = VR.enablefog();
		Info.FogDensity = VR.fogdensity();
		// Takes the same factor of 100 as scene lengths, so 2.5 becomes 250, but not the world
		// scale factor.
		Info.FogStartDistance = VR.fogstartdistance() * 100.0;
		Info.FogColor = ConvertColor(VR.fogcolor());
		Info.LightMapStrength = static_cast<float>(VR.lightmapstrength());
		if (VR.has_environmentcubemap() && Database)
		{
			const QuarelProtoBuf::TextureCube& Cube = VR.environmentcubemap();
			// The faces always lie below the scene's folder, and the cube
			// builder takes negative Y before positive Y.
			const FString Folder = FPaths::GetPath(ScenePath);
			TArray<FString> Faces;
			for (const std::string* Face : {&Cube.posx(), &Cube.negx(), &Cube.negy(), &Cube.posy(), &Cube.posz(), &Cube.negz()})
			{
				// Each face adds one entry, even an unnamed one, so the list has six and every
				// face keeps its position.
				Faces.Add(JoinInsideFolder(Folder, ToFString(*Face)));
			}
			Info.HDRTexture = Database->LoadTextureCube(Faces, true);
			// The loader answers with a string, and an empty one means failure. The positive X
			// face then stands for the whole cube in the summary.
			if (Info.HDRTexture.IsEmpty()) CountLeftOut(EQuarelLeftOut::TextureNotLoaded, Faces.Num() > 0 ? Faces[0] : FString());
		}
	}
	if (Message.SpecializedRenderInfo_case() == QuarelProtoBuf::RenderInfo::kZelvinInfo)
	{
		const QuarelProtoBuf::ZelvinRenderInfo& Zelvin = Message.zelvininfo();
		Info.SolarHorizontalAngle = static_cast<float>(Zelvin.solarhorizontalangle());
		Info.SolarElevation = static_cast<float>(Zelvin.solarelevation());
		// The sky's strength is squared, the sun's is not: 0.5 becomes 0.25 and 2 becomes 4.
		Info.SkyStrength = static_cast<float>(Zelvin.skystrength() * Zelvin.skystrength());
		Info.SunStrength = static_cast<float>(Zelvin.sunstrength());
		// Both type numbers are passed on as the file's enum values, without a mapping here.
		Info.BackgroundType = static_cast<int32>(Zelvin.backgroundtype());
		Info.BackplateType = static_cast<int32>(Zelvin.backplatetype());
		Info.Brightness = static_cast<float>(Zelvin.brightness());
		if (Zelvin.has_backgroundtexture())
		{
			Info.BackgroundTexture = LoadTexture(ToFString(Zelvin.backgroundtexture().file()), false, false);
		}
		// Without this field the default background colour stays.
		if (Zelvin.has_backgroundcolor()) Info.BackgroundColor = ConvertColor(Zelvin.backgroundcolor());
	}
	return Info;
}
