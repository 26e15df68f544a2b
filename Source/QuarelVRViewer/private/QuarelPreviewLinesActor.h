#pragma once

// Two thin lines from a scene point to two corners of a pawn's preview
// plane. Recomputed after everything else moved in the frame (post-update
// tick), so they stay on the plane while the pawn and camera move.

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "UObject/WeakObjectPtr.h"

class USceneComponent;
class USplineMeshComponent;

UCLASS(config = Engine)
class AQuarelPreviewLinesActor : public AActor
{
	GENERATED_BODY(AQuarelPreviewLinesActor, AActor)

public:
	AQuarelPreviewLinesActor();

	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;

	void ShowLines(bool bShow);
	void SetLinesTargetA(FVector Location, FVector Offset);
	// The lines end on Component, Offset given in its axes.
	void SetLinesTargetB(USceneComponent* Component, FVector Offset);
	// Per-axis factors of the second line's end offset.
	void SetLinesFlipAxis(FVector Axis);
	// The lines' thickness where they end on the plane; their start keeps its own.
	void SetLinesScale(FVector2D Scale);
	// An offset in the component's axes (scale sign kept), as a world vector.
	static FVector ComputeLocalOffset(const USceneComponent* Component, FVector Offset, FVector Factors);
	void UpdateLinesWithTargets();

	USplineMeshComponent* GetLine1() const { return Line1; }
	USplineMeshComponent* GetLine2() const { return Line2; }

private:
	UPROPERTY()
	USplineMeshComponent* Line1 = nullptr;
	UPROPERTY()
	USplineMeshComponent* Line2 = nullptr;
	FVector LinesFlipAxis = FVector(1.0f, 1.0f, 1.0f);
	FVector LinesTargetALocation = FVector::ZeroVector;
	FVector LinesTargetAOffset = FVector::ZeroVector;
	FVector LinesTargetBLocation = FVector::ZeroVector;
	TWeakObjectPtr<USceneComponent> LinesTargetBComponent;
	FVector LinesTargetBOffset = FVector::ZeroVector;
};
