/*
 * Checks when a VR camera marker shows itself, how its collision sphere is scaled and which colour
 * it takes, against the desktop pawn of an opened level. SetUp spawns one marker. The tests then
 * move it relative to the pawn or its view, and either call its methods directly or tick the world
 * so that it updates itself.
 */
#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/Pawn.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "QuarelCharacterInterface.h"
#include "QuarelVRCamera.h"
#include "ViewerLevelFixture.h"

namespace
{
// The basic level's desktop pawn and one marker at a distance of the test's choice.
class VRCameraNodeTest : public ViewerLevelTest
{
protected:
	AQuarelVRCamera* Marker = nullptr;
	APawn* Pawn = nullptr;

	void SetUp() override
	{
		OpenLevel(FString(), TEXT("-Desktop"));
		Pawn = Controller()->GetPawn();
		ASSERT_NE(Pawn, nullptr);
		Marker = World()->SpawnActor<AQuarelVRCamera>();
		// Unreal moves only movable components during play, and the tests below place the marker
		// with SetActorLocation.
		Marker->GetRootComponent()->SetMobility(EComponentMobility::Movable);
	}
	void TearDown() override
	{
		// The X-ray state set by a test must not outlast it. The check covers a SetUp that failed
		// before there was a game state.
		if (GameState()) GameState()->SetRenderState(RenderStateNormal, false);
		ViewerLevelTest::TearDown();
	}
	FVector View() const
	{
		FVector Location;
		FRotator Rotation;
		Cast<IQuarelCharacterInterface>(Pawn)->GetView(Location, Rotation);
		return Location;
	}
	// A unit vector along the view, so a factor on it is a distance in cm from the viewer.
	FVector Ahead() const
	{
		FVector Location;
		FRotator Rotation;
		Cast<IQuarelCharacterInterface>(Pawn)->GetView(Location, Rotation);
		return Rotation.RotateVector(FVector(1.0f, 0.0f, 0.0f));
	}
};

TEST_F(VRCameraNodeTest, ShownOnlyFiveHundredOrMoreFromThePawn)
{
	struct Case
	{
		float Distance;
		bool bShown;
	};
	// 499 and 500 pin the limit from both sides: the distance of 500 itself already counts as
	// shown.
	for (const Case& Each : {Case{499.0f, false}, Case{500.0f, true}, Case{2000.0f, true}})
	{
		SCOPED_TRACE(Each.Distance);
		Marker->SetActorLocation(Pawn->GetActorLocation() + FVector(Each.Distance, 0.0f, 0.0f));
		Marker->Show(true);
		EXPECT_EQ(Marker->IsVisible(), Each.bShown);
		EXPECT_EQ(
			Marker->GetCollisionSphere()->GetCollisionEnabled(), Each.bShown ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
		Marker->Show(false);
		EXPECT_FALSE(Marker->IsVisible());
	}
}

TEST_F(VRCameraNodeTest, InTeleportModeTheSphereKeepsItsScreenSize)
{
	Marker->SetActorLocation(View() + Ahead() * 1000.0f);
	Tick();
	EXPECT_FLOAT_EQ(Marker->GetCollisionSphere()->GetComponentScale().X, 1.0f) << "outside teleport mode nothing changes";

	GameState()->SetRenderState(RenderStateXRay, false);
	Tick();
	const float Near = Marker->GetCollisionSphere()->GetComponentScale().X;
	EXPECT_TRUE(Marker->GetMarker()->IsVisible());
	Marker->SetActorLocation(View() + Ahead() * 3000.0f);
	Tick();
	// A constant size on screen needs a scale proportional to distance: from 1000 to 3000 it
	// triples. The tolerance is a thousandth of the first scale.
	EXPECT_NEAR(Marker->GetCollisionSphere()->GetComponentScale().X, Near * 3.0f, Near * 1e-3f) << "three times as far, three times the size";

	Marker->SetActorLocation(View() + Ahead() * 400.0f);
	Tick();
	EXPECT_FALSE(Marker->GetMarker()->IsVisible()) << "within 500 of the view";
	EXPECT_EQ(Marker->GetCollisionSphere()->GetCollisionEnabled(), ECollisionEnabled::NoCollision);

	// 1000 away is far enough to be shown, but behind the viewer the scale must return to 1 rather
	// than keep an earlier value.
	Marker->SetActorLocation(View() - Ahead() * 1000.0f);
	Tick();
	EXPECT_TRUE(Marker->GetMarker()->IsVisible());
	EXPECT_FLOAT_EQ(Marker->GetCollisionSphere()->GetComponentScale().X, 1.0f) << "behind the viewer";
}

TEST_F(VRCameraNodeTest, HighlightedMarkersAreOrange)
{
	ASSERT_NE(Marker->GetMaterialInstance(), nullptr);
	Marker->SetNodeHighlight(static_cast<ENodeHighlight::Type>(1), false);
	EXPECT_TRUE(Marker->GetMaterialInstance()->K2_GetVectorParameterValue(TEXT("Color")).Equals(FLinearColor(1.0f, 0.588887f, 0.005822f, 1.0f)));
	Marker->SetNodeHighlight(static_cast<ENodeHighlight::Type>(0), false);
	EXPECT_TRUE(Marker->GetMaterialInstance()->K2_GetVectorParameterValue(TEXT("Color")).Equals(FLinearColor::White));
}
}
