// The pointer lines of an input script drive the viewer's pawns through the
// viewport's mouse, as a user's mouse would: the mechanical pawn orbits on a
// drag, zooms on the wheel and runs a part's action on a click.
#include "Components/CameraComponent.h"
#include "HAL/PlatformProcess.h"
#include "QuarelData.h"
#include "QuarelMechanicalCharacter.h"
#include "QuarelTransformNode.h"
#include "SampleScenes.h"
#include "SceneFixture.h"
#include "StandInInputScript.h"
#include "ViewerLevelFixture.h"

namespace
{
class PointerScriptTest : public ViewerLevelTest
{
protected:
	void SetUp() override
	{
		for (quarel_scene_writer::Sample& Sample : quarel_scene_writer::sampleScenes())
		{
			if (Sample.fileName != "actions.vrzel") continue;
			const std::string Path = ViewerFrameScenes::TempPath(Sample.fileName);
			ASSERT_TRUE(quarel_scene_writer::writeDocument(Sample.document, Path));
			OpenLevel(FString(TEXT("scene=\"")) + Path.c_str() + TEXT("\" -Mech"));
		}
		ASSERT_NE(World(), nullptr);
		Pawn = Cast<AQuarelMechanicalCharacter>(Controller()->GetPawn());
		ASSERT_NE(Pawn, nullptr);
		Tick();
	}

	// Plays the script one frame a line frame, then lets Settle frames pass.
	void Play(const FString& Text, int32 Settle)
	{
		FStandInInputScript Script;
		FString Error;
		ASSERT_TRUE(Script.LoadFromString(Text, Error));
		EXPECT_TRUE(Error.IsEmpty()) << Error;
		for (int64 Frame = 0; !Script.IsFinished(Frame); ++Frame)
		{
			Script.Apply(World(), Frame);
			Tick();
		}
		Tick(Settle);
	}

	AQuarelTransformNode* Part(const TCHAR* Guid) const
	{
		FQuarelEntity* Entity = GameState()->GetQuarelData()->GetQuarelEntity(Guid);
		return Entity && Entity->IsUObject() ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
	}

	float DistanceToCentre() const { return (Pawn->GetActorLocation() - Pawn->GetOrbitCenter()).Size(); }

	AQuarelMechanicalCharacter* Pawn = nullptr;
};

TEST_F(PointerScriptTest, MechanicalModeOrbitsOnADragZoomsOnTheWheelAndRunsAPartsActionOnAClick)
{
	const FRotator StartView = Pawn->GetCamera()->GetComponentRotation();
	const float StartDistance = DistanceToCentre();
	// A drag of 80 pixels to the right with the left button.
	Play(TEXT("0 mouse 900 500\n"
			  "1 button Left Down\n"
			  "2 mouse 920 500\n"
			  "3 mouse 940 500\n"
			  "4 mouse 960 500\n"
			  "5 mouse 980 500\n"
			  "6 button Left Up\n"),
		60);
	const FRotator Orbited = Pawn->GetCamera()->GetComponentRotation();
	EXPECT_GT(FMath::Abs(FRotator::NormalizeAxis(Orbited.Yaw - StartView.Yaw)), 5.0f) << "the drag turned the camera";
	EXPECT_NEAR(DistanceToCentre(), StartDistance, StartDistance * 1e-4f) << "about the orbit centre";

	Play(TEXT("0 wheel 2\n"), 60);
	EXPECT_LT(DistanceToCentre(), StartDistance * 0.95f) << "two notches zoomed in";
	EXPECT_GT(DistanceToCentre(), 0.0f);

	// A click in place on the link part, wherever the orbit and the zoom left it on screen.
	AQuarelTransformNode* Link = Part(TEXT("part0"));
	ASSERT_NE(Link, nullptr);
	FVector2D OnScreen;
	ASSERT_TRUE(Controller()->ProjectWorldLocationToScreen(Link->GetOverallBoundingBox().GetCenter(), OnScreen));
	FPlatformProcess::GetLaunchedURLs().Empty();
	Play(FString::Printf(TEXT("0 mouse %.0f %.0f\n1 button Left Down\n2 button Left Up\n"), OnScreen.X, OnScreen.Y), 30);
	ASSERT_EQ(FPlatformProcess::GetLaunchedURLs().Num(), 1) << "clicked at " << OnScreen.X << ", " << OnScreen.Y;
	EXPECT_EQ(FPlatformProcess::GetLaunchedURLs()[0], FString(TEXT("https://example.com/quarel")));
}
}
