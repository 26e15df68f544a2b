// The AR view's capture, through the viewer's own start:
//   quarel_capture_demo <scene.vrzel> <out.png>
// opens the scene in AR mode, runs a few frames, steps the AR pawn back
// from the origin and turns its camera so
// that the capture (along the view's right) faces the scene ahead (+X),
// presses the capture button and writes the texture made from the capture (what the
// one-to-one button shows) to out.png. Status 2 when no picture could be
// drawn or written.
#include "AR/QuarelARPawn.h"
#include "Components/Button.h"
#include "Components/CameraComponent.h"
#include "GUI/QuarelARWidget.h"
#include "LaunchEngineLoop.h"
#include "PngFile.h"
#include "QuarelController.h"
#include "QuarelData.h"
#include "QuarelHUD.h"
#include "QuarelToolOptions.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "Rendering/SceneDrawer.h"
#include "Textures/Texture2D.h"
#include "World/Engine.h"
#include "World/World.h"

#include <cstdio>

namespace
{
constexpr int64 FramesBeforeCapture = 10;

// The texture's pixels (BGRA8) as colours.
bool ReadTexture(const UTexture2D& Texture, TArray<FColor>& Out)
{
	if (!Texture.PlatformData || Texture.PlatformData->Mips.Num() == 0) return false;
	const FByteBulkData& Bulk = Texture.PlatformData->Mips[0].BulkData;
	const int32 Count = Texture.GetSizeX() * Texture.GetSizeY();
	if (Bulk.GetBulkDataSize() < int64(Count) * 4) return false;
	const auto* Texels = static_cast<const uint8*>(Bulk.LockReadOnly());
	if (!Texels) return false;
	Out.SetNum(Count);
	for (int32 Index = 0; Index < Count; ++Index)
		Out[Index] = FColor(Texels[Index * 4 + 2], Texels[Index * 4 + 1], Texels[Index * 4 + 0], Texels[Index * 4 + 3]);
	Bulk.Unlock();
	return true;
}

int Capture(const FString& OutPath)
{
	UWorld* World = GEngine ? GEngine->GetGameWorld() : nullptr;
	auto* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr;
	auto* HUD = Controller ? Cast<AQuarelHUD>(Controller->GetHUD()) : nullptr;
	UQuarelARWidget* Widget = HUD ? HUD->GetARWidget() : nullptr;
	auto* GameState = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (GameState && GameState->GetQuarelData() && GameState->GetQuarelData()->GetLoadReport().FileFailed())
	{
		const FQuarelLoadReport& Report = GameState->GetQuarelData()->GetLoadReport();
		std::fprintf(stderr, "AR capture: %s: %s\n", TCHAR_TO_UTF8(*Report.SceneFile), DescribeQuarelSceneFileProblem(Report.Problem));
		return 2;
	}
	if (!Widget || !GameState || !GameState->GetSceneManager())
	{
		std::fprintf(stderr, "AR capture: the AR view is not open\n");
		return 1;
	}
	if (!StandIn::GetSceneDrawer()) return 2;
	// The capture looks along the view's right: a view turned a quarter to the left captures the scene ahead (+X).
	if (auto* Pawn = Cast<AQuarelARPawn>(Controller->GetPawn()); Pawn && Pawn->GetCamera())
	{
		// Without an AR device the camera stays at the origin, inside the model: step back from it first.
		Pawn->SetActorLocation(FVector(-600.0f, 0.0f, 150.0f));
		Pawn->GetCamera()->SetWorldRotation(FRotator(-10.0f, -90.0f, 0.0f));
	}
	Widget->OnCaptureButtonPressed();
	UTexture2D* Texture = GameState->GetSceneManager()->CreateTextureFromCapture();
	TArray<FColor> Pixels;
	if (!Texture || !ReadTexture(*Texture, Pixels))
	{
		std::fprintf(stderr, "AR capture: no texture was made from the capture\n");
		return 2;
	}
	FString Error;
	if (!OpenGLDrv::WritePng(OutPath, Texture->GetSizeX(), Texture->GetSizeY(), Pixels, Error))
	{
		std::fprintf(stderr, "%s\n", TCHAR_TO_UTF8(*Error));
		return 2;
	}
	std::printf("AR capture: %d by %d texture written to %s\n", Texture->GetSizeX(), Texture->GetSizeY(), TCHAR_TO_UTF8(*OutPath));
	return 0;
}
}

const char* const ToolUsage = "usage: quarel_capture_demo <scene.vrzel> <out.png>\n"
							  "  Opens the scene in AR mode, presses the AR view's capture button and writes the texture\n"
							  "  its one-to-one button then shows as a PNG file.\n";

int main(int ArgC, char* ArgV[])
{
	const int OptionStatus = quarel_tools::checkToolOptions(ArgC, ArgV, ToolUsage);
	if (OptionStatus >= 0) return OptionStatus;
	if (ArgC != 3) return quarel_tools::usageError(ToolUsage);
	const FString CommandLine = FString(TEXT("-ARMode -scene=\"")) + UTF8_TO_TCHAR(ArgV[1]) + TEXT("\"");
	if (const int32 Status = GEngineLoop.PreInit(*CommandLine)) return Status;
	if (GEngineLoop.Init() != 0)
	{
		GEngineLoop.Exit();
		return 1;
	}
	while (GEngineLoop.GetFrameCount() < FramesBeforeCapture) GEngineLoop.Tick();
	const int Status = Capture(FString(UTF8_TO_TCHAR(ArgV[2])));
	GEngineLoop.Exit();
	return Status;
}
