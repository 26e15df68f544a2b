/*
 * Stretches two spline-mesh beams from one scene point to two ends on a component. The target
 * setters only store their values; UpdateLinesWithTargets, run by every tick, reads them together
 * with the component's current transform and reshapes both beams. While the lines are hidden that
 * work is skipped, so a target set in the meantime takes effect at the first update after
 * ShowLines(true).
 */
#include "QuarelPreviewLinesActor.h"

#include "Components/SplineMeshComponent.h"
#include "Components/StaticMesh.h"
#include "Materials/Material.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(AQuarelPreviewLinesActor)

namespace
{
FVector NormalIfLong(const FVector& Vector)
{
	// The limit is on the squared length, so it means a length of 0.0001; a shorter vector comes
	// back as it is instead of being divided by almost nothing.
	return Vector.SizeSquared() > 1e-8f ? Vector.GetSafeNormal(0.0f) : Vector;
}
}

AQuarelPreviewLinesActor::AQuarelPreviewLinesActor()
{
	PrimaryActorTick.bCanEverTick = true;
	PrimaryActorTick.TickGroup = TG_PostUpdateWork;
	// The finders work only inside a constructor; being static, they search for the assets once,
	// and later actors reuse the result.
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Beam(TEXT("StaticMesh'/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh'"));
	static ConstructorHelpers::FObjectFinder<UMaterial> Material(
		TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_TeleMaterial.M_TeleMaterial'"));
	auto MakeLine = [&](const TCHAR* Name) {
		USplineMeshComponent* Line = CreateDefaultSubobject<USplineMeshComponent>(Name);
		if (Beam.Object) Line->SetStaticMesh(Beam.Object);
		Line->SetMobility(EComponentMobility::Movable);
		Line->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		if (Material.Object) Line->SetMaterial(0, Material.Object);
		// Location stays relative while rotation and scale are absolute, so a turned or scaled
		// parent does not twist or thicken the beam.
		Line->SetAbsolute(false, true, true);
		Line->SetVisibility(false);
		return Line;
	};
	Line1 = MakeLine(TEXT("PreviewSpline1"));
	Line2 = MakeLine(TEXT("PreviewSpline2"));
	SetRootComponent(Line1);
}

void AQuarelPreviewLinesActor::BeginPlay()
{
	Super::BeginPlay();
}

void AQuarelPreviewLinesActor::Tick(float /*DeltaSeconds*/)
{
	UpdateLinesWithTargets();
}

void AQuarelPreviewLinesActor::ShowLines(bool bShow)
{
	Line1->SetVisibility(bShow);
	Line2->SetVisibility(bShow);
}

void AQuarelPreviewLinesActor::SetLinesTargetA(FVector Location, FVector Offset)
{
	LinesTargetALocation = Location;
	LinesTargetAOffset = Offset;
}

void AQuarelPreviewLinesActor::SetLinesTargetB(USceneComponent* Component, FVector Offset)
{
	LinesTargetBComponent = Component;
	LinesTargetBOffset = Offset;
	// This location counts only when the component is null or has been destroyed: both lines then
	// end at the plain offset from the world origin, without the flip factors.
	LinesTargetBLocation = FVector::ZeroVector;
}

void AQuarelPreviewLinesActor::SetLinesFlipAxis(FVector Axis)
{
	LinesFlipAxis = Axis;
}

void AQuarelPreviewLinesActor::SetLinesScale(FVector2D Scale)
{
	Line1->SetEndScale(Scale, true);
	Line2->SetEndScale(Scale, true);
}

FVector AQuarelPreviewLinesActor::ComputeLocalOffset(const USceneComponent* Component, FVector Offset, FVector Factors)
{
	const FTransform& World = Component->GetComponentTransform();
	const FVector Scale = World.GetScale3D();
	const FQuat Rotation = World.GetRotation();
	// Normalizing after the rotation drops the size of the scale but keeps its sign: a Scale.X of
	// -2 gives the rotated X axis reversed, at length 1. Offsets are therefore in world units,
	// however large the component is.
	const FVector AxisX = NormalIfLong(Rotation.RotateVector(FVector(Scale.X, 0.0f, 0.0f)));
	const FVector AxisY = NormalIfLong(Rotation.RotateVector(FVector(0.0f, Scale.Y, 0.0f)));
	const FVector AxisZ = NormalIfLong(Rotation.RotateVector(FVector(0.0f, 0.0f, Scale.Z)));
	return AxisX * (Offset.X * Factors.X) + AxisY * (Offset.Y * Factors.Y) + AxisZ * (Offset.Z * Factors.Z);
}

void AQuarelPreviewLinesActor::UpdateLinesWithTargets()
{
	// Line1 answers for both lines, as ShowLines sets their visibility together.
	if (!Line1->IsVisible()) return;
	const FVector A = LinesTargetALocation + LinesTargetAOffset;
	FVector B1 = LinesTargetBLocation + LinesTargetBOffset;
	FVector B2 = B1;
	if (const USceneComponent* End = LinesTargetBComponent.Get())
	{
		const FVector C = End->GetComponentLocation();
		B1 = C + ComputeLocalOffset(End, LinesTargetBOffset, FVector(1.0f, 1.0f, 1.0f));
		// Only this end takes the flip factors: with an offset of (0, 50, 30) and a flip axis of
		// (1, -1, 1) it lies at (0, -50, 30) in the component's axes, the first at (0, 50, 30).
		B2 = C + ComputeLocalOffset(End, LinesTargetBOffset, LinesFlipAxis);
	}
	const FVector D1 = NormalIfLong(A - B1);
	const FVector D2 = NormalIfLong(A - B2);
	Line1->SetStartAndEnd(A, D1, B1, D1, true);
	Line2->SetStartAndEnd(A, D2, B2, D2, true);
}
