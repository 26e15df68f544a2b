#include "BoxGeometry.h"
#include "InteractionWorld.h"
#include "QuarelActionDisassemblyComponent.h"
#include "QuarelActionGrabComponent.h"
#include "QuarelData.h"
#include "QuarelGeometry.h"
#include "QuarelTransform.h"

namespace
{
// An assembly: a base block with parts A, B, C on its faces, all under one
// root; steps take A, then B, then C off (or as each case links them).
class Disassembly : public InteractionWorld
{
protected:
	AQuarelTransformNode* Assembly = Spawn();
	AQuarel3DObjectNode* Base = MakePart(TEXT("base"), FVector::ZeroVector, 10.0f);
	AQuarel3DObjectNode* A = MakePart(TEXT("a"), FVector(11.0f, 0.0f, 0.0f), 1.0f);
	AQuarel3DObjectNode* B = MakePart(TEXT("b"), FVector(0.0f, 11.0f, 0.0f), 1.0f);
	AQuarel3DObjectNode* C = MakePart(TEXT("c"), FVector(0.0f, 0.0f, 11.0f), 1.0f);
	AQuarelActionDisassemblyComponent* Process = nullptr;

	AQuarel3DObjectNode* MakePart(const TCHAR* Guid, FVector Location, float HalfSize)
	{
		AQuarel3DObjectNode* Part = Spawn<AQuarel3DObjectNode>(Assembly);
		EXPECT_TRUE(Part->SetGeometry(0, MakeBoxGeometry(FBox(FVector(-HalfSize), FVector(HalfSize))), true));
		TSharedPtr<FQuarelTransform> Pose = MakeShared<FQuarelTransform>();
		Pose->SetTransform(FTranslationMatrix(Location), true);
		Part->SetQuarelTransform(Pose);
		GameState->GetQuarelData()->AddUObjectEntity(Part, EQuarelEntityType::Object3DNode, Guid);
		return Part;
	}
	void Start(std::initializer_list<FStepRepresentation> Steps)
	{
		Process = World->SpawnActor<AQuarelActionDisassemblyComponent>();
		for (const FStepRepresentation& Step : Steps) Process->AddStep(Step);
		World->BeginPlay();
	}
	void StartChain() { Start({{TEXT("sA"), TEXT("a"), TEXT("")}, {TEXT("sB"), TEXT("b"), TEXT("sA")}, {TEXT("sC"), TEXT("c"), TEXT("sB")}}); }
	static int32 GrabMode(AQuarelTransformNode* Part)
	{
		auto* Grab = Cast<UQuarelActionGrabComponent>(Part->GetInteractionComponent(TriggerChannel::Channel0));
		return Grab ? static_cast<int32>(Grab->PassiveHighlightMode) : 0;
	}
	// Grabs the part, carries it by Offset and lets it go.
	void Move(AQuarelTransformNode* Part, FVector Offset)
	{
		Overlap(Part);
		Handler()->BeginGrab();
		Pawn->SetActorLocation(Pawn->GetActorLocation() + Offset);
		EndOverlap(Part);
		Handler()->EndGrab();
	}
	void TakeOff(AQuarelTransformNode* Part) { Move(Part, FVector(0.0f, 0.0f, 1000.0f)); }
	// Back into contact with the base (from where TakeOff left it).
	void PutBack(AQuarelTransformNode* Part) { Move(Part, FVector(0.0f, 0.0f, -1000.0f)); }
	TArray<int32> Modes() const { return {GrabMode(A), GrabMode(B), GrabMode(C)}; }
};

TEST_F(Disassembly, PartsOpenOneStepAtATimeAndGoBackInReverse)
{
	StartChain();
	// 3: can be taken off; 2: off, can be put back; 0: locked or frozen.
	EXPECT_EQ(Modes(), (TArray<int32>{3, 0, 0}));
	EXPECT_EQ(HighlightOf(A), 3);
	TakeOff(A);
	EXPECT_EQ(Modes(), (TArray<int32>{2, 3, 0}));
	TakeOff(B);
	EXPECT_EQ(Modes(), (TArray<int32>{0, 2, 3}));
	PutBack(B);
	EXPECT_EQ(Modes(), (TArray<int32>{2, 3, 0}));
	EXPECT_TRUE(B->IsAttachedTo(Assembly));
	PutBack(A);
	EXPECT_EQ(Modes(), (TArray<int32>{3, 0, 0}));
}

TEST_F(Disassembly, AReleaseStillTouchingSnapsBackExactlyAndAwayLeavesThePartThere)
{
	StartChain();
	Move(A, FVector(-0.5f, 0.3f, 0.0f));
	EXPECT_TRUE(A->GetActorLocation().Equals(FVector(11.0f, 0.0f, 0.0f), 1e-4f));
	EXPECT_TRUE(A->IsAttachedTo(Assembly));
	EXPECT_EQ(GrabMode(A), 3);
	TakeOff(A);
	const FVector Away = A->GetActorLocation();
	Move(A, FVector(100.0f, 0.0f, 0.0f));
	EXPECT_TRUE(A->GetActorLocation().Equals(Away + FVector(100.0f, 0.0f, 0.0f), 1e-3f));
	EXPECT_EQ(GrabMode(A), 2);
}

TEST_F(Disassembly, TheRestOfTheAssemblyShowsWhereTheCarriedPartBelongs)
{
	StartChain();
	Assembly->SetNodeHighlight(static_cast<ENodeHighlight::Type>(7), false);
	Overlap(A);
	Handler()->BeginGrab();
	EXPECT_EQ(HighlightOf(Assembly), 6);
	EXPECT_EQ(HighlightOf(Base), 6);
	EndOverlap(A);
	Handler()->EndGrab();
	EXPECT_EQ(HighlightOf(Assembly), 7);
}

TEST_F(Disassembly, AStepWithTwoFollowersOpensBothAndReturnsOnlyWhenBothAreBack)
{
	Start({{TEXT("sA"), TEXT("a"), TEXT("")}, {TEXT("sB"), TEXT("b"), TEXT("sA")}, {TEXT("sC"), TEXT("c"), TEXT("sA")}});
	TakeOff(A);
	EXPECT_EQ(Modes(), (TArray<int32>{2, 3, 3}));
	TakeOff(B);
	TakeOff(C);
	EXPECT_EQ(Modes(), (TArray<int32>{0, 2, 2}));
	PutBack(B);
	EXPECT_EQ(GrabMode(A), 0);
	PutBack(C);
	EXPECT_EQ(Modes(), (TArray<int32>{2, 3, 3}));
}

TEST_F(Disassembly, BrokenStepsAreFirstStepsOrGetNoGrab)
{
	// An unknown previous step and a step naming itself count as first
	// steps; a step naming no node gets no grab.
	Start({{TEXT("sA"), TEXT("a"), TEXT("nowhere")}, {TEXT("sB"), TEXT("b"), TEXT("sB")}, {TEXT("sX"), TEXT("missing"), TEXT("")}});
	EXPECT_EQ(Modes(), (TArray<int32>{3, 3, 0}));
	EXPECT_EQ(AQuarelActionDisassemblyComponent::FindAttachParent(Assembly), nullptr);
}
}
