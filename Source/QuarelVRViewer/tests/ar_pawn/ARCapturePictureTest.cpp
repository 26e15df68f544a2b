// The AR view's capture as the one-to-one button shows it: the scene drawn
// from the AR camera, with the camera's backdrop slab behind it in the basic
// shape material's grey, not washed out to white.
#include "AR/QuarelARPawn.h"
#include "Components/CameraComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Materials/MaterialInterface.h"
#include "GUI/QuarelARWidget.h"
#include "OpenGLDrv.h"
#include "QuarelViewerSceneManager.h"
#include "Rendering/SceneDrawer.h"
#include "Textures/Texture2D.h"
#include "ViewerLevelFixture.h"

namespace
{
class AARCapturePart : public AActor
{
	GENERATED_BODY(AARCapturePart, AActor)

public:
	AARCapturePart()
	{
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
		SetRootComponent(Mesh);
	}
	UStaticMeshComponent* Mesh = nullptr;
};
DEFINE_UCLASS(AARCapturePart)

int32 Brightness(const uint8* Texel)
{
	return (Texel[0] + Texel[1] + Texel[2]) / 3;
}
}

class ARCapturePictureTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		OpenLevel(TEXT("scene=\"h\" -ARMode"));
		OpenGLDrv::RegisterSceneDrawer();
	}
	void TearDown() override
	{
		StandIn::ReleaseSceneDrawer();
		ViewerLevelTest::TearDown();
	}
};

TEST_F(ARCapturePictureTest, TheBackdropIsTheBasicShapeGreyAndAWhitePartStandsOutOfIt)
{
	if (!StandIn::GetSceneDrawer()) GTEST_SKIP() << "no GL context: nothing is drawn";
	auto* Pawn = Cast<AQuarelARPawn>(Controller()->GetPawn());
	ASSERT_TRUE(Pawn && Pawn->GetCamera());
	Tick(2);
	// A white box ahead of the capture, which looks along the view's right.
	Pawn->SetActorLocation(FVector(-600.0f, 0.0f, 150.0f));
	Pawn->GetCamera()->SetWorldRotation(FRotator(-10.0f, -90.0f, 0.0f));
	AARCapturePart* Part = World()->SpawnActor<AARCapturePart>(FVector(0.0f, 0.0f, 50.0f), FRotator::ZeroRotator);
	Part->Mesh->SetStaticMesh(LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cube.Cube")));
	Part->Mesh->SetMaterial(0, LoadObject<UMaterialInterface>(nullptr, TEXT("/Game/Material/Default.Default")));
	Tick(1);

	HUD()->GetARWidget()->OnCaptureButtonPressed();
	UTexture2D* Texture = GameState()->GetSceneManager()->CreateTextureFromCapture();
	ASSERT_TRUE(Texture);
	const auto* Texels = static_cast<const uint8*>(Texture->PlatformData->Mips[0].BulkData.LockReadOnly());
	ASSERT_TRUE(Texels);
	const auto At = [Texels](int32 X, int32 Y) { return Texels + (static_cast<size_t>(Y) * 1024 + X) * 4; };
	// The top rows show the backdrop only: grey, neither white nor black.
	int32 Brightest = 0, Darkest = 255;
	for (int32 X = 0; X < 1024; X += 16)
	{
		Brightest = std::max(Brightest, Brightness(At(X, 8)));
		Darkest = std::min(Darkest, Brightness(At(X, 8)));
	}
	EXPECT_LT(Brightest, 150) << "not washed out";
	EXPECT_GT(Darkest, 30);
	// The white part, below the middle of the picture, is well apart from it.
	EXPECT_GT(Brightness(At(512, 340)), Brightest + 40);
	Texture->PlatformData->Mips[0].BulkData.Unlock();
}
