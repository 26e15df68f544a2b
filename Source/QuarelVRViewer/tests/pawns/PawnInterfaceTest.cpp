/*
 * Runs one set of interface checks over five pawn classes, then pins down where single classes
 * differ: the shared empty map, the untouched hit record and the place a view starts from. In the
 * parameterised test each pawn is spawned by class and cast to the interface, and its view is also
 * fetched by name, which must agree with the direct call.
 */
#include "CaseNames.h"
#include "Components/CameraComponent.h"
#include "Components/SphereComponent.h"
#include "PawnWorld.h"
#include "Quarel360Character.h"
#include "QuarelCharacterInterface.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelMechanicalCharacter.h"
#include "QuarelVRFPSCharacter.h"
#include "QuarelVRMobileCharacter.h"
#include "UObject/FunctionCall.h"

namespace
{
using PawnInterfaceTest = PawnWorld;

struct FPawnCase
{
	const char* Name;
	// A function rather than a class pointer, so StaticClass runs in the test body and not while
	// the cases are listed.
	UClass* (*Class)();
	bool bGrabs;
};

class EveryPawn : public PawnWorld, public ::testing::WithParamInterface<FPawnCase>
{
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FPawnCase; otherwise a case prints as raw bytes.
void PrintTo(const FPawnCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

TEST_P(EveryPawn, AnswersTheContract)
{
	APawn* Pawn = Cast<APawn>(World->SpawnActor(GetParam().Class(), nullptr, nullptr));
	ASSERT_NE(Pawn, nullptr);
	IQuarelCharacterInterface* Character = Cast<IQuarelCharacterInterface>(Pawn);
	ASSERT_NE(Character, nullptr);
	EXPECT_EQ(Character->GetGrabSphere() != nullptr, GetParam().bGrabs);
	EXPECT_EQ(&Character->GetGrabbed(), &Character->GetGrabbed()) << "one map";
	EXPECT_EQ(Character->GetGrabbed().Num(), 0);
	// Without a viewer controller nothing is hit.
	FHitResult Hit;
	EXPECT_FALSE(Character->GetHitTarget(Hit));
	EXPECT_FALSE(Character->GetHitTargetByChannel(Hit, ECC_GameTraceChannel1));
	Character->ShowPreviewTexture(FVector::ZeroVector, nullptr);
	Character->HidePreviewTexture();

	Pawn->SetActorLocation(FVector(10.0f, 20.0f, 30.0f));
	FVector Direct;
	FRotator DirectRotation;
	Character->GetView(Direct, DirectRotation);
	// The outputs start at values unlike the pawn's view, so an event that wrote nothing back
	// shows up in the checks below.
	FVector ByName(-1.0f);
	FRotator ByNameRotation(1.0f, 2.0f, 3.0f);
	ProcessEventByName(Pawn, TEXT("GetView"), ByName, ByNameRotation);
	EXPECT_TRUE(ByName.Equals(Direct));
	EXPECT_TRUE(ByNameRotation.Equals(DirectRotation));
	EXPECT_FALSE(ByName.Equals(FVector(-1.0f)));
}

INSTANTIATE_TEST_SUITE_P(Pawns, EveryPawn,
	::testing::Values(FPawnCase{"desktop", &AQuarelDesktopCharacter::StaticClass, true},
		FPawnCase{"seated VR", &AQuarelVRFPSCharacter::StaticClass, true}, FPawnCase{"mechanical", &AQuarelMechanicalCharacter::StaticClass, false},
		FPawnCase{"360 degree", &AQuarel360Character::StaticClass, false}, FPawnCase{"mobile VR", &AQuarelVRMobileCharacter::StaticClass, false}),
	FQuarelNamedCase());

// The map belongs to the class, so an entry put into it would appear in the other pawns of that
// class too.
TEST_F(PawnInterfaceTest, PawnsWithoutGrabbingShareOneEmptyMapPerClass)
{
	auto* First = World->SpawnActor<AQuarelMechanicalCharacter>();
	auto* Second = World->SpawnActor<AQuarelMechanicalCharacter>();
	EXPECT_EQ(&First->GetGrabbed(), &Second->GetGrabbed());
	auto* Look = World->SpawnActor<AQuarel360Character>();
	EXPECT_NE(static_cast<void*>(&Look->GetGrabbed()), static_cast<void*>(&First->GetGrabbed()));
}

TEST_F(PawnInterfaceTest, LookAroundPawnLeavesTheHitRecordAsPassed)
{
	// Possessed here, so the false results do not come from a missing controller.
	auto* Look = SpawnPawn<AQuarel360Character>();
	FHitResult Hit;
	Hit.Location = FVector(1.0f, 2.0f, 3.0f);
	Hit.bBlockingHit = true;
	EXPECT_FALSE(Look->GetHitTarget(Hit));
	EXPECT_FALSE(Look->GetHitTargetByChannel(Hit, ECC_Visibility));
	EXPECT_TRUE(Hit.Location.Equals(FVector(1.0f, 2.0f, 3.0f)));
	EXPECT_TRUE(Hit.bBlockingHit);
}

TEST_F(PawnInterfaceTest, DesktopViewIsTheCameraMechanicalViewTheRootWithTheCameraRotation)
{
	auto* Desktop = World->SpawnActor<AQuarelDesktopCharacter>(FVector(0.0f, 0.0f, 100.0f), FRotator::ZeroRotator);
	FVector Location;
	FRotator Rotation;
	Desktop->GetView(Location, Rotation);
	EXPECT_NEAR(Location.Z, 100.0f + AQuarelDesktopCharacter::EyeHeight, 1e-3f);

	auto* Mechanical = World->SpawnActor<AQuarelMechanicalCharacter>(FVector(5.0f, 0.0f, 0.0f), FRotator::ZeroRotator);
	Mechanical->GetView(Location, Rotation);
	// The camera's offset must not leak into the location; only its rotation is reported.
	EXPECT_TRUE(Location.Equals(Mechanical->GetActorLocation()));
	EXPECT_TRUE(Rotation.Equals(FRotator(-45.0f, 90.0f, 0.0f), 1e-3f));
}
}
