// What the interaction layer adds over the work it must do anyway:
// - HighlightActions then UnHighlightAllActions over 10,000 registered
//   actions, against the same two SetNodeHighlight calls made directly on
//   the 10,000 nodes;
// - a grab-sequence grab (DrawCurve over 3,000 frames through a chain of 8
//   keyed transforms, spline and beam segments included) against the bare
//   3,000 x 8 matrix products and point transforms.
// The "ratio" counters are action time over bare time.

#include "Components/SphereComponent.h"
#include "CoreUObject.h"
#include "QuarelActionGrabSequenceComponent.h"
#include "QuarelActionURLComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelData.h"
#include "QuarelHighlightManager.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace
{
constexpr int32 NumActions = 10000;
// The last key of every link sits at this frame and the bare loop runs this many times, so
// changing it keeps both sides of the ratio at the same length.
constexpr int32 NumFrames = 3000;
constexpr int32 ChainDepth = 8;

// Holds the world and game state of one benchmark. It is declared before the other locals, so it
// is destroyed after them.
struct FLevel
{
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	AQuarelViewerGameState* GameState = nullptr;

	FLevel()
	{
		GameState = World->SpawnActor<AQuarelViewerGameState>();
		World->SetGameState(GameState);
	}
	~FLevel()
	{
		// Play ends first, then the world is marked for removal, and only then can the collection
		// reclaim it before the next benchmark builds its own.
		World->EndPlayAndCleanup(EEndPlayReason::Quit);
		World->MarkPendingKill();
		CollectGarbage();
	}
};

// Returns seconds, the unit SetIterationTime takes. The steady clock cannot jump backwards when
// the system time is adjusted.
double SecondsOf(const std::function<void()>& Work)
{
	const auto Start = std::chrono::steady_clock::now();
	Work();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_HighlightAllAgainstBareWalk(benchmark::State& State)
{
	FLevel Level;
	TArray<AQuarelTransformNode*> Nodes;
	for (int32 Index = 0; Index < NumActions; ++Index)
	{
		AQuarelTransformNode* Node = Level.World->SpawnActor<AQuarelTransformNode>();
		// The channel is the one HighlightActions is given below.
		Node->SetInteractionComponent(NewObject<UQuarelActionURLComponent>(Level.GameState), TriggerChannel::Channel1);
		Nodes.Add(Node);
	}
	UQuarelHighlightManager* Manager = Level.GameState->GetHighlightManager();
	const auto Actions = [&] {
		Manager->HighlightActions(TriggerChannel::Channel1);
		Manager->UnHighlightAllActions();
	};
	// Two full passes rather than two calls per node, to mirror highlighting everything before
	// clearing everything.
	const auto Bare = [&] {
		for (AQuarelTransformNode* Node : Nodes) Node->SetNodeHighlight(static_cast<ENodeHighlight::Type>(4), true);
		for (AQuarelTransformNode* Node : Nodes) Node->SetNodeHighlight(ENodeHighlight::None, true);
	};
	// Each side runs once untimed, so first-call costs stay out of the ratio.
	Actions();
	Bare();
	double ActionSeconds = 0.0;
	double BareSeconds = 0.0;
	for (auto _ : State)
	{
		// Overwritten on every pass: with more than one iteration the counters would describe the
		// last one only.
		ActionSeconds = SecondsOf(Actions);
		BareSeconds = SecondsOf(Bare);
		State.SetIterationTime(ActionSeconds);
	}
	State.counters["actions_ms"] = ActionSeconds * 1000.0;
	State.counters["bare_ms"] = BareSeconds * 1000.0;
	State.counters["ratio"] = ActionSeconds / BareSeconds;
}
// Manual time counts only what SetIterationTime receives, so the bare run inside the same
// iteration does not add to the reported time.
BENCHMARK(BM_HighlightAllAgainstBareWalk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawCurveAgainstBareProducts(benchmark::State& State)
{
	FLevel Level;
	AQuarelAnimationManager* Sequence = Level.World->SpawnActor<AQuarelAnimationManager>();
	// The action finds its sequence by this name, so SequenceName below has to match it.
	Sequence->timelineName = TEXT("Chain");
	Sequence->gameState = Level.GameState;
	Level.GameState->sequences.Add(Sequence);
	AQuarelTransformNode* Root = Level.World->SpawnActor<AQuarelTransformNode>();
	AQuarelTransformNode* Parent = Root;
	TArray<TSharedPtr<FQuarelTransform>> Chain;
	for (int32 Link = 0; Link < ChainDepth; ++Link)
	{
		// The same Guid registers the transform and addresses its keys, which ties the track to
		// the node's transform.
		const FString Guid = FString::Printf(TEXT("link-%d"), Link);
		TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
		Transform->SetTransform(FTranslationMatrix(FVector(10.0f, 0.0f, 0.0f)), true);
		Level.GameState->GetQuarelData()->AddBasicEntity(Transform, EQuarelEntityType::TransformEntity, Guid);
		AQuarelTransformNode* Node = Level.World->SpawnActor<AQuarelTransformNode>();
		// Each node hangs under the previous one, so a key on link 0 moves all eight and the last
		// node depends on the whole chain.
		Node->SetParent(Parent, FAttachmentTransformRules::KeepRelativeTransform);
		Node->SetQuarelTransform(Transform);
		Chain.Add(Transform);
		Parent = Node;
		Sequence->AddKeyFrame(Guid, 0, FTranslationMatrix(FVector(10.0f, 0.0f, 0.0f)), FVector::ZeroVector);
		// The rotation comes first in the product, so the link turns 90 degrees about its own
		// origin, which stays 10 units along the parent's X at both keys.
		Sequence->AddKeyFrame(
			Guid, NumFrames, FRotationMatrix(FRotator(0.0f, 90.0f, 0.0f)) * FTranslationMatrix(FVector(10.0f, 0.0f, 0.0f)), FVector::ZeroVector);
	}
	// After the loop Parent is the deepest node, link 7.
	AQuarelTransformNode* Grabbed = Parent;
	UQuarelActionGrabSequenceComponent* Action = NewObject<UQuarelActionGrabSequenceComponent>(Level.GameState);
	Action->SequenceName = TEXT("Chain");
	Grabbed->SetInteractionComponent(Action, TriggerChannel::Channel0);
	Level.World->BeginPlay();
	USphereComponent* Sphere = NewObject<USphereComponent>(Root);
	Sphere->RegisterComponent();
	FInteractionPropagationParamaters Request;
	Request.InteractorComponent = Sphere;
	Request.Node = Grabbed;

	// Begin and end are paired, so the timed grab starts from a released action just as the
	// untimed one did.
	const auto Grab = [&] {
		Action->PropagateBeginInteraction(Request, TriggerChannel::Channel0);
		Action->PropagateEndInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel0);
	};
	FVector Sink = FVector::ZeroVector;
	const auto Bare = [&] {
		for (int32 Frame = 0; Frame < NumFrames; ++Frame)
		{
			FMatrix Pose = FMatrix::Identity;
			// Starting from identity, link 7 is multiplied in first and link 0 last, giving
			// Chain[0] * ... * Chain[7]. Nothing here moves the transforms, so each frame repeats
			// the same product and only its cost matters.
			for (int32 Link = ChainDepth - 1; Link >= 0; --Link) Pose = Chain[Link]->ToMatrix() * Pose;
			Sink += Pose.TransformPosition(FVector(1.0f, 2.0f, 3.0f)).ToVector();
		}
	};
	Grab();
	Bare();
	double GrabSeconds = 0.0;
	double BareSeconds = 0.0;
	for (auto _ : State)
	{
		GrabSeconds = SecondsOf(Grab);
		BareSeconds = SecondsOf(Bare);
		State.SetIterationTime(GrabSeconds);
	}
	// Sink is otherwise unread, and without this the compiler could drop the bare loop's work.
	benchmark::DoNotOptimize(Sink);
	State.counters["grab_ms"] = GrabSeconds * 1000.0;
	State.counters["bare_ms"] = BareSeconds * 1000.0;
	State.counters["ratio"] = GrabSeconds / BareSeconds;
	State.counters["path_points"] = Action->GetPathPoints().Num();
}
BENCHMARK(BM_DrawCurveAgainstBareProducts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}
