#pragma once

// Node action that drives a sequence by hand: grabbing the node draws the
// path the touched point follows during the sequence as a beam, and while
// the grab lasts the sequence shows the frame whose path point is nearest
// to the grab sphere. The node itself does not move with the hand.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"

class AQuarelAnimationManager;
class UMaterial;
class USphereComponent;
class USplineComponent;
class USplineMeshComponent;
class UStaticMesh;

UCLASS()
class UQuarelActionGrabSequenceComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionGrabSequenceComponent, UQuarelActionComponent)

public:
	UQuarelActionGrabSequenceComponent();

	// Finds the sequence (by GUID, else by name) once.
	void BeginPlay() override;
	// Scrubs while grabbed.
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	// Samples the grab point's path over the manager's frames into the
	// spline and lays a beam segment between each two points.
	void DrawCurve(AQuarelAnimationManager* Manager);
	// Removes its own binding from the sequence's finished delegate.
	UFUNCTION()
	void OnAnimationEnd();

	// The path has at most this many points, evenly spaced over the frames
	// (the scene file's frame range is not trusted as an allocation size).
	static constexpr int32 MaxPathPoints = 4096;

	const TArray<FVector>& GetPathPoints() const { return PathPoints; }
	const TArray<USplineMeshComponent*>& GetSplineMeshes() const { return SplineMeshes; }
	USplineComponent* GetSpline() const { return SplineComp; }
	AQuarelAnimationManager* GetSequence() const { return Sequence; }

	// The sequence by name (attribute "GrabableSequence") and GUID
	// ("GrabableSequenceGuid").
	FString SequenceName;
	FString SequenceGuid;
	// Scale of the grab offset along the path.
	float SequenceScale = 1.0f;

private:
	// The frame the spline key nearest to the grab sphere stands for.
	void Scrub();
	void RemoveCurve();

	UPROPERTY()
	AQuarelTransformNode* GrabedNode = nullptr;
	UPROPERTY()
	USplineComponent* SplineComp = nullptr;
	UPROPERTY()
	TArray<USplineMeshComponent*> SplineMeshes;
	UPROPERTY()
	UMaterial* splineMaterial = nullptr;
	// The grab sphere in the grabbed node's frame when the grab began.
	FVector GrabOffset = FVector::ZeroVector;
	UStaticMesh* BeamMesh = nullptr;
	TArray<FVector> PathPoints;
	UPROPERTY()
	USphereComponent* GrabSphere = nullptr;
	UPROPERTY()
	AQuarelAnimationManager* Sequence = nullptr;
	bool bIsScrubbing = false;
};
