#include "Components/BoxComponent.h"
#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerCameraManager.h"
#include "PointerPawnFixture.h"
#include "QuarelTransformNode.h"
#include "QuarelVRFPSCharacter.h"
#include "StandInHeadMountedDisplay.h"

namespace
{
// A scene node the view's centre ray meets: a wall across +X.
UCLASS()
class AWallNode : public AQuarelTransformNode
{
	GENERATED_BODY(AWallNode, AQuarelTransformNode)

public:
	AWallNode()
	{
		Wall = CreateDefaultSubobject<UBoxComponent>(TEXT("Wall"));
		Wall->SetupAttachment(GetRootComponent());
		// Half sizes: the wall is 20 units deep, so placed at X = 500 its near face stands at 490.
		Wall->SetBoxExtent(FVector(10.0f, 1000.0f, 1000.0f));
		Wall->SetCollisionObjectType(ECC_WorldStatic);
		Wall->SetCollisionResponseToAllChannels(ECR_Block);
	}
	UPROPERTY()
	UBoxComponent* Wall = nullptr;
};
DEFINE_UCLASS(AWallNode)

// The seated pawn in the basic level, held in the air (no floor) with a headset on.
class SeatedVRCharacterTest : public ViewerLevelTest
{
protected:
	AQuarelVRFPSCharacter* Pawn = nullptr;
	TSharedPtr<FStandInHeadMountedDisplay, ESPMode::ThreadSafe> Headset;

	void SetUp() override
	{
		OpenLevel();
		// Installed after the level is open, because opening a level takes the headset out.
		Headset = FStandInHeadMountedDisplay::Install(3, 2);
		if (APawn* Previous = Controller()->GetPawn()) Previous->Destroy();
		Pawn = World()->SpawnActor<AQuarelVRFPSCharacter>(FVector::ZeroVector, FRotator::ZeroRotator);
		// No movement mode means no gravity, so the pawn stays at the height a test gives it.
		Pawn->GetCharacterMovement()->SetMovementMode(MOVE_None);
		Controller()->Possess(Pawn);
		Tick();
	}

	AWallNode* AddWall(bool bGround)
	{
		AWallNode* Node = World()->SpawnActor<AWallNode>();
		Node->Wall->SetWorldLocation(FVector(500.0f, 0.0f, 0.0f));
		if (bGround) Node->SetValue(TEXT("1"), TEXT("ground"), FString());
		return Node;
	}

	// Holds the teleport button over a few frames, then lets go.
	void Teleport()
	{
		Pawn->OnTeleportBegin();
		Tick(3);
		Pawn->OnTeleportEnd();
	}
};

TEST_F(SeatedVRCharacterTest, StartsWithTheDisplayOnAtEyeLevelAndSlowerSpeeds)
{
	EXPECT_TRUE(Headset->IsHMDEnabled());
	EXPECT_EQ(Headset->GetTrackingOrigin(), EHMDTrackingOrigin::Eye);
	EXPECT_FLOAT_EQ(Pawn->GetCharacterMovement()->MaxWalkSpeed, 200.0f);
	EXPECT_FLOAT_EQ(Controller()->InputYawScale, 0.4375f);
	EXPECT_FLOAT_EQ(Controller()->InputPitchScale, -0.4375f);
	// The headset turns this camera; the controller's rotation must not be added to it.
	EXPECT_TRUE(Pawn->GetCamera()->bLockToHmd);
	EXPECT_FALSE(Pawn->GetCamera()->bUsePawnControlRotation);
	// The occlusion sphere under the hidden target sphere is never in the picture.
	TArray<UStaticMeshComponent*> Meshes;
	Pawn->GetComponents(Meshes);
	UStaticMeshComponent* const* Occlusion =
		Meshes.FindByPredicate([](const UStaticMeshComponent* Mesh) { return Mesh->GetName() == TEXT("OcclusionSphereComponent"); });
	ASSERT_NE(Occlusion, nullptr);
	EXPECT_FALSE((*Occlusion)->bRenderInMainPass);
	EXPECT_FALSE((*Occlusion)->CastShadow);
}

TEST_F(SeatedVRCharacterTest, TurningMovesTheDisplaysBaseYaw)
{
	Pawn->Turn(1.0f);
	// The view is the head's rotation relative to the base, so a base yaw of -1 shows as a turn of
	// 1 degree to the right.
	EXPECT_NEAR(Headset->GetBaseRotation().Yaw, -1.0f, 1e-5f);
	Headset->SetBaseRotation(FRotator::ZeroRotator);
	// At full rate the turn is 45 degrees a second, 0.75 in each of the 60 frames.
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		Pawn->TurnRate(1.0f);
		Tick();
	}
	EXPECT_NEAR(Headset->GetBaseRotation().Yaw, -45.0f, 1e-3f);
	EXPECT_NEAR(Controller()->GetControlRotation().Yaw, 0.0f, 1e-5f) << "the controller keeps its rotation";
	EXPECT_NEAR(Pawn->GetCamera()->GetComponentRotation().Yaw, 45.0f, 1e-3f) << "turning right turns the view right";
}

// Level requests: with pitch the two shortest-arc steps only approach the heading.
TEST_F(SeatedVRCharacterTest, SetCharacterViewTurnsToTheHeadingOnly)
{
	struct Case
	{
		FRotator Requested;
		float BaseYaw;
	};
	for (const Case& Each : {Case{FRotator(0.0f, 0.0f, 0.0f), 0.0f}, Case{FRotator(30.0f, 0.0f, 20.0f), 0.0f},
			 Case{FRotator(0.0f, 90.0f, 0.0f), -90.0f}, Case{FRotator(0.0f, -60.0f, 0.0f), 60.0f}})
	{
		SCOPED_TRACE(Each.Requested.Yaw);
		// Each case starts from a straight view; the frame lets the camera take up the reset base.
		Headset->SetBaseRotation(FRotator::ZeroRotator);
		Tick();
		Pawn->SetCharacterView(Each.Requested);
		EXPECT_NEAR(Headset->GetBaseRotation().Yaw, Each.BaseYaw, 1e-2f);
		Tick();
		// Normalised so that angles a full turn apart compare as equal.
		EXPECT_NEAR(FRotator::NormalizeAxis(Pawn->GetCamera()->GetComponentRotation().Yaw - Each.Requested.Yaw), 0.0f, 1e-2f);
	}
}

TEST_F(SeatedVRCharacterTest, EveryToggleMouseBindingIsRemoved)
{
	UInputComponent* Input = NewObject<UInputComponent>(Pawn);
	// Several copies, bound in lower case: FName ignores case, and removing just the first match
	// would leave others behind.
	for (int32 Copy = 0; Copy < 3; ++Copy)
		Input->BindAction(TEXT("togglemouse"), IE_Pressed, static_cast<AQuarelDesktopCharacter*>(Pawn), &AQuarelDesktopCharacter::OnToggleMenu);
	Pawn->SetupPlayerInputComponent(Input);
	int32 ToggleMouse = 0;
	int32 Teleport = 0;
	for (const FInputActionBinding& Binding : Input->ActionBindings)
	{
		ToggleMouse += Binding.GetActionName() == FName(TEXT("ToggleMouse"));
		Teleport += Binding.GetActionName() == FName(TEXT("TeleportVR"));
	}
	EXPECT_EQ(ToggleMouse, 0);
	EXPECT_EQ(Teleport, 2);
}

TEST_F(SeatedVRCharacterTest, TeleportLandsTheFeetOnGroundOnly)
{
	struct Case
	{
		const char* Name;
		bool bWall;
		bool bGround;
		bool bMoves;
	};
	for (const Case& Each : {Case{"ground", true, true, true}, Case{"plain", true, false, false}, Case{"none", false, false, false}})
	{
		SCOPED_TRACE(Each.Name);
		Pawn->SetActorLocation(FVector::ZeroVector);
		AWallNode* Wall = Each.bWall ? AddWall(Each.bGround) : nullptr;
		Tick();
		const FVector Eye = Pawn->GetCamera()->GetComponentLocation();
		Teleport();
		if (Each.bMoves)
		{
			// The actor's origin is 90 above its feet. The ray runs level from the eye, so the
			// feet land at X = 500 - 10 = 490 and at eye height.
			const FVector Feet = Pawn->GetActorLocation() - FVector(0.0f, 0.0f, 90.0f);
			EXPECT_TRUE(Feet.Equals(FVector(490.0f, 0.0f, Eye.Z), 0.1f)) << Feet.X << " " << Feet.Z;
			EXPECT_FLOAT_EQ(Controller()->PlayerCameraManager->FadeTime, 0.2f);
		}
		else
		{
			EXPECT_TRUE(Pawn->GetActorLocation().IsZero());
		}
		EXPECT_FALSE(Pawn->GetCylinderTarget()->IsVisible());
		// A wall left standing would be hit in the next case as well.
		if (Wall) Wall->Destroy();
	}
}

TEST_F(SeatedVRCharacterTest, AOneFrameTapDoesNotReuseTheLastTarget)
{
	AddWall(true);
	Tick();
	Teleport();
	const FVector Landed = Pawn->GetActorLocation();
	// Without a first landing there would be no last target to reuse.
	ASSERT_FALSE(Landed.IsZero());
	Pawn->OnTeleportBegin();
	Pawn->OnTeleportEnd();
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Landed));
}

TEST_F(SeatedVRCharacterTest, DotCursorFloatsInFrontOfTheEyes)
{
	Pawn->ShowDotCursor(true);
	EXPECT_TRUE(Pawn->GetSphereTarget()->IsVisible());
	// Attached to the camera, the dot stays 300 units ahead wherever the head turns.
	EXPECT_EQ(Pawn->GetSphereTarget()->GetAttachParent(), Pawn->GetCamera());
	EXPECT_TRUE(Pawn->GetSphereTarget()->RelativeLocation.Equals(FVector(300.0f, 0.0f, 0.0f)));
	Pawn->ShowDotCursor(false);
	EXPECT_FALSE(Pawn->GetSphereTarget()->IsVisible());
}
}
