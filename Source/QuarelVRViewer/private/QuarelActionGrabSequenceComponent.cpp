/*
 * Turns the position of the grab sphere into a frame of a sequence. A begin stores the touched
 * node, the sphere and the grab offset, then DrawCurve samples that point's path into a spline and
 * lays beam meshes along it. While scrubbing is on, the tick finds the spot on the spline nearest
 * to the sphere and seeks the sequence to the matching share of its frame range. The end stops
 * this and clears the curve. BeginPlay must have found the sequence, or a begin only answers.
 */
#include "QuarelActionGrabSequenceComponent.h"

#include "Components/SphereComponent.h"
#include "Components/SplineComponent.h"
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMesh.h"
#include "Materials/Material.h"
#include "QuarelActionPlaySequenceComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelData.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(UQuarelActionGrabSequenceComponent)
DEFINE_UFUNCTION(UQuarelActionGrabSequenceComponent, OnAnimationEnd)

UQuarelActionGrabSequenceComponent::UQuarelActionGrabSequenceComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(1);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(51);
	Channel = TriggerChannel::Channel0;
	PrimaryComponentTick.bCanEverTick = true;
	// The finders are static, so the assets are looked up at the first construction and later
	// instances reuse the result.
	static ConstructorHelpers::FObjectFinder<UMaterial> Beam(TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_BeamMat.M_BeamMat'"));
	static ConstructorHelpers::FObjectFinder<UStaticMesh> BeamShape(TEXT("StaticMesh'/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh'"));
	splineMaterial = Beam.Object;
	BeamMesh = BeamShape.Object;
	SplineComp = CreateDefaultSubobject<USplineComponent>(TEXT("Spline"));
	if (SplineComp)
	{
		SplineComp->SetMobility(EComponentMobility::Movable);
		// A new spline component comes with default points, which would otherwise become part of
		// the first path.
		SplineComp->ClearSplinePoints();
	}
}

void UQuarelActionGrabSequenceComponent::BeginPlay()
{
	Super::BeginPlay();
	AQuarelViewerGameState* State = GetViewerGameState();
	if (State) Sequence = UQuarelActionPlaySequenceComponent::FindSequence(State->sequences, SequenceGuid, SequenceName);
}

void UQuarelActionGrabSequenceComponent::OnAnimationEnd()
{
	if (Sequence) Sequence->onAnimationFinished.Remove(this, TEXT("OnAnimationEnd"));
}

FInteractionPropagationResponse UQuarelActionGrabSequenceComponent::PropagateBeginInteraction(
	FInteractionPropagationParamaters Params, TriggerChannel)
{
	// Without a sequence, a touched node or a sphere there is nothing to scrub.
	if (!Sequence || !Params.Node || !Params.InteractorComponent) return Answer(true, true);
	SetNodeHightlight(ActiveHighlightMode);
	GrabedNode = Params.Node;
	GrabSphere = Cast<USphereComponent>(Params.InteractorComponent);
	const FMatrix NodeWorld = FQuarelTransform::ComputeLocalToWorld(GrabedNode);
	// The offset is kept in the node's own frame so that it can be carried through the node's
	// poses. For an unrotated, unscaled node at (100, 0, 0) and a sphere at (110, 0, 5) it is (10,
	// 0, 5).
	GrabOffset = NodeWorld.InverseTransformPosition(Params.InteractorComponent->GetComponentLocation());
	// A component that is not a sphere still gets its path drawn, but moving it scrubs nothing.
	bIsScrubbing = GrabSphere != nullptr;
	DrawCurve(Sequence);
	return Answer(true, true);
}

void UQuarelActionGrabSequenceComponent::DrawCurve(AQuarelAnimationManager* Manager)
{
	PathPoints.Empty();
	if (!Manager || !GrabedNode) return;
	AQuarelViewerGameState* State = GetViewerGameState();
	UQuarelData* Data = State ? State->GetQuarelData() : nullptr;
	// The shared transforms from the grabbed node up to the root.
	TArray<TSharedPtr<FQuarelTransform>> Chain;
	TArray<FString> ChainGuids;
	AQuarelTransformNode* Root = GrabedNode;
	for (AQuarelTransformNode* Node = GrabedNode; Node; Node = Node->GetParent())
	{
		Root = Node;
		TSharedPtr<FQuarelTransform> Shared = Node->GetQuarelTransform();
		const FString Guid = Data && Shared.IsValid() ? Data->GetQuarelGuid(Shared.Get()) : FString();
		// A node without a shared transform or a GUID adds no link, yet Root has already moved up
		// to it. Chain and ChainGuids grow together, so one index serves both.
		if (Guid.IsEmpty()) continue;
		Chain.Add(Shared);
		ChainGuids.Add(Guid);
	}
	const FMatrix RootWorld = FQuarelTransform::ComputeLocalToWorld(Root);
	const FVector Point = GrabOffset * SequenceScale;
	const int64 FrameCount = static_cast<int64>(Manager->lastFrame) - Manager->firstFrame;
	// A range that is empty or runs backwards gives no samples, so the loop below, which divides
	// by Samples, does not run.
	const int32 Samples = static_cast<int32>(FMath::Clamp<int64>(FrameCount, 0, MaxPathPoints));
	PathPoints.Reserve(Samples);
	for (int32 Sample = 0; Sample < Samples; ++Sample)
	{
		// Spreads the samples over the range in 64-bit arithmetic. Frames 10 to 10010 give 4096
		// samples, and sample 2048 lands on 10 + 2048 * 10000 / 4096 = 5010.
		const int32 Frame = static_cast<int32>(Manager->firstFrame + Sample * FrameCount / Samples);
		FMatrix Pose = FMatrix::Identity;
		// Root end first: each matrix applies before those already composed.
		for (int32 Link = Chain.Num() - 1; Link >= 0; --Link)
		{
			FMatrix Matrix;
			// A transform for which the manager yields no matrix at this frame contributes its
			// current shared value instead.
			if (!Manager->GetMatrixValueForTransformAtFrame(ChainGuids[Link], Frame, Matrix)) Matrix = Chain[Link]->ToMatrix();
			// For a node N under a parent P the loop ends with N * P, which takes a row vector
			// through N first and then through P.
			Pose = Matrix * Pose;
		}
		PathPoints.Add(RootWorld.TransformPosition(Pose.TransformPosition(Point).ToVector()).ToVector());
	}
	if (!SplineComp) return;
	// World positions are entered as local ones, while Scrub searches by world location; the two
	// agree only as long as the spline component has an identity transform. The false holds back a
	// rebuild for each point.
	for (const FVector& PathPoint : PathPoints) SplineComp->AddSplinePoint(PathPoint, ESplineCoordinateSpace::Local, false);
	const int32 Count = SplineComp->GetNumberOfSplinePoints();
	if (Count > 0)
	{
		SplineComp->SetSplinePointType(0, ESplinePointType::CurveClamped, false);
		SplineComp->SetSplinePointType(Count - 1, ESplinePointType::CurveClamped, false);
	}
	// Rebuilds the curve once for all points; the tangents read below and the lengths read by
	// Scrub depend on it.
	SplineComp->UpdateSpline();
	// Every segment is drawn, the last one included.
	for (int32 Index = 0; Index + 1 < Count; ++Index)
	{
		USplineMeshComponent* Segment = NewObject<USplineMeshComponent>(this);
		SplineMeshes.Add(Segment);
		Segment->SetMaterial(0, splineMaterial);
		Segment->SetStartAndEnd(SplineComp->GetLocationAtSplinePoint(Index, ESplineCoordinateSpace::Local),
			SplineComp->GetTangentAtSplinePoint(Index, ESplineCoordinateSpace::Local),
			SplineComp->GetLocationAtSplinePoint(Index + 1, ESplineCoordinateSpace::Local),
			SplineComp->GetTangentAtSplinePoint(Index + 1, ESplineCoordinateSpace::Local), true);
		Segment->SetStaticMesh(BeamMesh);
		Segment->SetMobility(EComponentMobility::Movable);
		// The beam is only drawn: it takes no traces and no overlaps (the
		// grab sphere moves along it).
		Segment->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		Segment->RegisterComponent();
	}
}

void UQuarelActionGrabSequenceComponent::TickComponent(float, ELevelTick, FActorComponentTickFunction*)
{
	// The base's tick adds nothing.
	if (bIsScrubbing) Scrub();
}

void UQuarelActionGrabSequenceComponent::Scrub()
{
	if (!Sequence || !GrabSphere || !SplineComp) return;
	const int32 Count = SplineComp->GetNumberOfSplinePoints();
	const float Length = SplineComp->GetSplineLength();
	// A path without two distinct places has no position to read, and Length is a divisor below.
	if (Count < 2 || Length <= 0.0f) return;
	// The key counts points, with the fraction between two of them. Key 2.25 gives Index 2,
	// NextIndex 3 and T 0.25; if those points lie at distances 20 and 30, Distance is 0.75 * 20 +
	// 0.25 * 30 = 22.5. At the last point both indices are the same.
	const float Key = SplineComp->FindInputKeyClosestToWorldLocation(GrabSphere->GetComponentLocation());
	const int32 Index = FMath::Clamp(static_cast<int32>(Key), 0, Count - 1);
	const int32 NextIndex = FMath::Clamp(static_cast<int32>(Key + 1.0f), 0, Count - 1);
	const float T = Key - Index;
	const float Distance =
		(1.0f - T) * SplineComp->GetDistanceAlongSplineAtSplinePoint(Index) + T * SplineComp->GetDistanceAlongSplineAtSplinePoint(NextIndex);
	const float First = static_cast<float>(Sequence->firstFrame);
	const float Range = static_cast<float>(static_cast<int64>(Sequence->lastFrame) - Sequence->firstFrame);
	// The share of the path's length becomes the share of the frame range: distance 22.5 of 90
	// over frames 10 to 110 seeks to 10 + 0.25 * 100 = 35.
	Sequence->seek(First + Distance / Length * Range);
}

void UQuarelActionGrabSequenceComponent::RemoveCurve()
{
	for (USplineMeshComponent* Segment : SplineMeshes)
	{
		if (Segment) Segment->UnregisterComponent();
	}
	// DrawCurve appends to the spline, so points left here would join the path of the next grab.
	if (SplineComp) SplineComp->ClearSplinePoints(true);
	SplineMeshes.Empty();
}

FInteractionPropagationResponse UQuarelActionGrabSequenceComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	// The sequence stays at the frame it was sought to.
	bIsScrubbing = false;
	RemoveCurve();
	return AnswerPassive(true, true);
}

FInteractionPropagationResponse UQuarelActionGrabSequenceComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionGrabSequenceComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
