// Widget components in the world's pictures: the quad of the draw size
// around the pivot, showing the widget as painted, per blend mode and side.
#include "../../OpenGLDrv/tests/GLPictureFixture.h"

#include "Components/Border.h"
#include "Components/OverlaySlot.h"
#include "Components/SceneCaptureComponent2D.h"
#include "Components/WidgetComponent.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "OpenGLDrv.h"
#include "GameFramework/EnvironmentActors.h"
#include "Textures/Texture2D.h"
#include "Textures/TextureRenderTarget2D.h"
#include "UObject/UObjectGlobals.h"

#include <cstdlib>
#include <vector>

namespace
{
// The view: from the origin along +X, 90 degrees across 120 by 60 pixels,
// so a pixel is 5 cm wide and high at the panel's distance.
constexpr int32 SizeX = 120;
constexpr int32 SizeY = 60;
constexpr float PanelDistance = 300.0f;
constexpr float CentimetresPerPixel = 2.0f * PanelDistance / SizeX;
const FLinearColor Background(0.05f, 0.1f, 0.2f, 1.0f);
const FLinearColor Red(0.8f, 0.05f, 0.1f, 1.0f);
const FLinearColor Green(0.1f, 0.7f, 0.2f, 1.0f);

// A pixel's rectangle on the screen, right and bottom excluded.
struct FArea
{
	int32 Left, Top, Right, Bottom;
	bool Contains(int32 X, int32 Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
	// Whether the pixel lies within two pixels of the area's edge: the texture, five texels a pixel, is
	// filtered from its smaller levels, which blend across edges there.
	bool NearEdge(int32 X, int32 Y) const
	{
		const FArea Grown{Left - 2, Top - 2, Right + 2, Bottom + 2};
		const FArea Shrunk{Left + 2, Top + 2, Right - 2, Bottom - 2};
		return Grown.Contains(X, Y) && !Shrunk.Contains(X, Y);
	}
};

class WidgetComponentPictureTest : public GLPictureTest
{
public:
	void SetUp() override
	{
		GLPictureTest::SetUp();
		// 200 by 100, centred on its origin, facing the view.
		AActor* Actor = Spawn<AActor>();
		Panel = NewObject<UWidgetComponent>(Actor, TEXT("Panel"));
		Actor->SetRootComponent(Panel);
		Panel->RegisterComponent();
		Panel->SetWorldLocationAndRotation(FVector(PanelDistance, 0.0f, 0.0f), FRotator(0.0f, 180.0f, 0.0f));
		Panel->SetDrawSize(FVector2D(200.0f, 100.0f));
		// The widget paints its top left quarter only: a 100 by 50 border.
		Widget = CreateWidget<UUserWidget>(World);
		Border = Widget->WidgetTree->ConstructWidget<UBorder>();
		Border->SetDesiredSizeOverride(FVector2D(100.0f, 50.0f));
		Border->SetBrushColor(Red);
		UOverlaySlot* Slot = Cast<UOverlay>(Widget->GetRootWidget())->AddChildToOverlay(Border);
		Slot->SetHorizontalAlignment(HAlign_Left);
		Slot->SetVerticalAlignment(VAlign_Top);
		Panel->SetWidget(Widget);
		World->Tick(0.1f);
	}

protected:
	TArray<FColor> Picture(const FVector& From = FVector::ZeroVector, const FRotator& Looking = FRotator::ZeroRotator)
	{
		FScenePictureView View;
		View.Location = From;
		View.Rotation = Looking;
		View.FOVDegrees = 90.0f;
		View.SizeX = SizeX;
		View.SizeY = SizeY;
		View.ClearColor = Background;
		TArray<FColor> Pixels;
		EXPECT_TRUE(Drawer->DrawColors(*World, View, Pixels));
		return Pixels;
	}
	// The pixels of an area on the screen, Y and Z of the panel's plane from the view's side (Y to the right).
	static FArea Screen(float LeftY, float TopZ, float RightY, float BottomZ)
	{
		const auto Column = [](float Y) { return int32(SizeX / 2 + Y / CentimetresPerPixel); };
		const auto Row = [](float Z) { return int32(SizeY / 2 - Z / CentimetresPerPixel); };
		return {Column(LeftY), Row(TopZ), Column(RightY), Row(BottomZ)};
	}
	static bool Close(const FColor& A, const FColor& B) { return std::abs(A.R - B.R) <= 2 && std::abs(A.G - B.G) <= 2 && std::abs(A.B - B.B) <= 2; }
	// Every pixel away from the areas' edges: Inside's colour inside it, else Around inside Quad, else the background.
	void ExpectPicture(const TArray<FColor>& Pixels, const FArea& Inside, const FColor& InsideColor, const FArea& Quad, const FColor& Around)
	{
		ASSERT_EQ(Pixels.Num(), SizeX * SizeY);
		const FColor Clear = Background.ToFColor(true);
		int32 Wrong = 0;
		for (int32 Y = 0; Y < SizeY; ++Y)
		{
			for (int32 X = 0; X < SizeX; ++X)
			{
				if (Inside.NearEdge(X, Y) || Quad.NearEdge(X, Y)) continue;
				const FColor Expected = Inside.Contains(X, Y) ? InsideColor : (Quad.Contains(X, Y) ? Around : Clear);
				const FColor& Got = Pixels[Y * SizeX + X];
				if (!Close(Got, Expected) && Wrong++ < 5)
					ADD_FAILURE() << "pixel (" << X << ", " << Y << ") is " << int(Got.R) << " " << int(Got.G) << " " << int(Got.B) << ", not "
								  << int(Expected.R) << " " << int(Expected.G) << " " << int(Expected.B);
			}
		}
		EXPECT_EQ(Wrong, 0);
	}
	static FColor Painted(const FLinearColor& Color) { return Color.ToFColor(true); }

	UWidgetComponent* Panel = nullptr;
	UUserWidget* Widget = nullptr;
	UBorder* Border = nullptr;
};
}

// Seen head on, the widget's x runs to the right and its y down, from the
// quad's top left corner at (draw size) x (0.5, 0.5) from its origin.
TEST_F(WidgetComponentPictureTest, TheBorderCoversItsPlaceOnTheQuadInEachBlendMode)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	const FArea Quad = Screen(-100.0f, 50.0f, 100.0f, -50.0f);
	const FArea Painted = Screen(-100.0f, 50.0f, 0.0f, 0.0f);
	const FColor Clear = Background.ToFColor(true);
	struct FCase
	{
		EWidgetBlendMode Mode;
		// What the unpainted rest of the quad shows.
		FColor Rest;
	};
	for (const FCase& Case :
		{FCase{EWidgetBlendMode::Transparent, Clear}, FCase{EWidgetBlendMode::Masked, Clear}, FCase{EWidgetBlendMode::Opaque, FColor(0, 0, 0, 255)}})
	{
		SCOPED_TRACE(int(Case.Mode));
		Panel->SetBlendMode(Case.Mode);
		World->Tick(0.1f);
		ExpectPicture(Picture(), Painted, WidgetComponentPictureTest::Painted(Red), Quad, Case.Rest);
	}
}

// The viewer's panels draw with the content's widget material (translucent).
TEST_F(WidgetComponentPictureTest, ASetMaterialShowsTheWidgetThroughItsSlateUITexture)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UMaterialInterface* Material = LoadMaterial(TEXT("/Game/QuarelGUI/GUIMaterials/M_WidgetMaterial.M_WidgetMaterial"));
	ASSERT_NE(Material, nullptr);
	Panel->SetMaterial(0, Material);
	World->Tick(0.1f);
	ExpectPicture(Picture(), Screen(-100.0f, 50.0f, 0.0f, 0.0f), Painted(Red), Screen(-100.0f, 50.0f, 100.0f, -50.0f), Background.ToFColor(true));
	UTexture* Shown = nullptr;
	ASSERT_TRUE(Panel->GetMaterialInstance()->GetTextureParameterValue(FName(TEXT("SlateUI")), Shown));
	EXPECT_EQ(Shown, Panel->GetWidgetTexture());
}

TEST_F(WidgetComponentPictureTest, AHiddenPanelOrOneWithoutWidgetDrawsNothing)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	const FArea None{0, 0, 0, 0};
	Panel->SetVisibility(false);
	World->Tick(0.1f);
	ExpectPicture(Picture(), None, FColor(), None, FColor());
	Panel->SetVisibility(true);
	Panel->SetWidget(nullptr);
	World->Tick(0.1f);
	ExpectPicture(Picture(), None, FColor(), None, FColor());
}

// Only pictures paint; one after a change shows it (without a frame between),
// and the texture is uploaded again only when its pixels changed.
TEST_F(WidgetComponentPictureTest, AChangedWidgetIsDrawnChangedInTheNextPicture)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	EXPECT_EQ(Panel->GetWidgetTexture(), nullptr) << "painted without a picture";
	const FArea Quad = Screen(-100.0f, 50.0f, 100.0f, -50.0f);
	ExpectPicture(Picture(), Screen(-100.0f, 50.0f, 0.0f, 0.0f), Painted(Red), Quad, Background.ToFColor(true));
	UTexture2D* Texture = Panel->GetWidgetTexture();
	ASSERT_NE(Texture, nullptr);
	const int32 Uploads = Texture->GetResourceUpdateCount();
	Picture();
	EXPECT_EQ(Texture->GetResourceUpdateCount(), Uploads);

	Border->SetBrushColor(Green);
	Border->SetDesiredSizeOverride(FVector2D(200.0f, 50.0f));
	ExpectPicture(Picture(), Screen(-100.0f, 50.0f, 100.0f, 0.0f), Painted(Green), Quad, Background.ToFColor(true));
	EXPECT_EQ(Texture->GetResourceUpdateCount(), Uploads + 1);
}

// From behind, a one-sided panel shows nothing; a two-sided one its widget mirrored.
TEST_F(WidgetComponentPictureTest, TheBackFaceDrawsOnlyWhenTwoSided)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	const FVector Behind(2.0f * PanelDistance, 0.0f, 0.0f);
	const FRotator Back(0.0f, 180.0f, 0.0f);
	const FArea None{0, 0, 0, 0};
	ExpectPicture(Picture(Behind, Back), None, FColor(), None, FColor());
	Panel->SetTwoSided(true);
	World->Tick(0.1f);
	ExpectPicture(
		Picture(Behind, Back), Screen(0.0f, 50.0f, 100.0f, 0.0f), Painted(Red), Screen(-100.0f, 50.0f, 100.0f, -50.0f), Background.ToFColor(true));
}

// A scene capture is a picture too: the panel is painted for it and drawn in it.
TEST_F(WidgetComponentPictureTest, ASceneCaptureShowsThePanel)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	ASceneCapture2D* Capture = World->SpawnActor<ASceneCapture2D>(FVector::ZeroVector, FRotator::ZeroRotator, FActorSpawnParameters());
	USceneCaptureComponent2D* Component = Capture->GetCaptureComponent2D();
	auto* Target = NewObject<UTextureRenderTarget2D>(World);
	Target->ClearColor = Background;
	Target->InitAutoFormat(SizeX, SizeY);
	Component->TextureTarget = Target;
	Component->FOVAngle = 90.0f;
	Component->CaptureScene();
	TArray<FColor> Captured;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Captured));
	ExpectPicture(Captured, Screen(-100.0f, 50.0f, 0.0f, 0.0f), Painted(Red), Screen(-100.0f, 50.0f, 100.0f, -50.0f), Background.ToFColor(true));
}

// A new draw size makes the quad again around the pivot, and the texture at the new size.
TEST_F(WidgetComponentPictureTest, ANewDrawSizeGivesANewQuadAndTexture)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	Picture();
	Panel->SetDrawSize(FVector2D(400.0f, 60.0f));
	World->Tick(0.1f);
	ExpectPicture(
		Picture(), Screen(-200.0f, 30.0f, -100.0f, -20.0f), Painted(Red), Screen(-200.0f, 30.0f, 200.0f, -30.0f), Background.ToFColor(true));
	ASSERT_NE(Panel->GetWidgetTexture(), nullptr);
	EXPECT_EQ(Panel->GetWidgetTexture()->GetSizeX(), 400);
	EXPECT_EQ(Panel->GetWidgetTexture()->GetSizeY(), 60);
}

// The record may stay the same while a brush's texture changes: its new pixels are painted after its update.
TEST_F(WidgetComponentPictureTest, ANewPictureOfABrushTextureIsPaintedAfterItsUpdate)
{
	ASSERT_NE(Drawer, nullptr) << "no GL context";
	UTexture2D* Brush = UTexture2D::CreateTransient(1, 1, PF_B8G8R8A8);
	const auto Fill = [Brush](const FLinearColor& Color) {
		FByteBulkData& Level = Brush->PlatformData->Mips[0].BulkData;
		*static_cast<FColor*>(Level.Lock(LOCK_READ_WRITE)) = Color.ToFColor(true);
		Level.Unlock();
		Brush->UpdateResource();
	};
	Fill(Green);
	FSlateBrush Textured;
	Textured.SetResourceObject(Brush);
	Border->SetBrush(Textured);
	Border->SetBrushColor(FLinearColor::White);
	const FArea Quad = Screen(-100.0f, 50.0f, 100.0f, -50.0f);
	const FArea Covered = Screen(-100.0f, 50.0f, 0.0f, 0.0f);
	const FColor Clear = Background.ToFColor(true);
	ExpectPicture(Picture(), Covered, Painted(Green), Quad, Clear);
	Fill(Red);
	ExpectPicture(Picture(), Covered, Painted(Red), Quad, Clear);
}
