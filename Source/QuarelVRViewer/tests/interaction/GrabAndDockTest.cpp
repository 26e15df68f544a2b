/*
 * Tests picking a part up with the pawn's grab sphere and what becomes of it at the release: left
 * free, put under physics, hung on its assembly again, or snapped into a dock. Overlap marks the
 * part as within reach, BeginGrab attaches it to the sphere, moving the pawn carries it, and
 * EndGrab lets it go. The fixtures build on each other: Grab gives the part, GrabFromAssembly
 * hangs it on an assembly, CutShortGrab ends the grab without a release, and Dock adds stations
 * that can take the part.
 */
#include "Components/BoxComponent.h"
#include "InteractionWorld.h"
#include "QuarelActionDockComponent.h"
#include "QuarelActionGrabComponent.h"
#include "QuarelData.h"
#include "QuarelDockingManager.h"
#include "QuarelMeshComponent.h"
#include "QuarelTransform.h"

namespace
{
// Shell hangs directly on Part and Screw one plain node deeper, so checking both shows that a
// highlight or physics reached the whole subtree. The members are built in the order they are
// declared, and Shell, Screw and GrabAction need Part to exist first.
class Grab : public InteractionWorld
{
protected:
	AQuarelTransformNode* Part = Spawn();
	AQuarel3DObjectNode* Shell = Spawn<AQuarel3DObjectNode>(Part);
	AQuarel3DObjectNode* Screw = Spawn<AQuarel3DObjectNode>(Spawn(Part));
	UQuarelActionGrabComponent* GrabAction = GiveAction<UQuarelActionGrabComponent>(Part);

	void SetUp() override
	{
		InteractionWorld::SetUp();
		for (AQuarelTransformNode* Node : {static_cast<AQuarelTransformNode*>(Part), static_cast<AQuarelTransformNode*>(Shell)})
		{
			Node->GetRootComponent()->SetMobility(EComponentMobility::Movable);
		}
	}
	void PickUpAndRelease()
	{
		Overlap(Part);
		Handler()->BeginGrab();
		EXPECT_EQ(HighlightOf(Shell), 0);
		EXPECT_TRUE(Part->IsAttachedTo(Pawn));
		// The overlap ends while the part is still held, so after the release it shows the passive
		// mode 1 and not the active 51.
		EndOverlap(Part);
		Handler()->EndGrab();
	}
};

TEST_F(Grab, CarriesTheNodeOnTheSphereAndShowsItsModesAroundTheGrab)
{
	World->BeginPlay();
	Overlap(Part);
	EXPECT_EQ(HighlightOf(Shell), 51);
	Handler()->BeginGrab();
	EXPECT_EQ(Handler()->GetGrabbed().FindRef(TriggerChannel::Channel0), Part);
	EXPECT_EQ(Part->GetRootComponent()->GetAttachParent(), Pawn->GrabSphere);
	EXPECT_EQ(HighlightOf(Screw), 0);
	// Still overlapped at the release: the active mode comes back.
	Handler()->EndGrab();
	EXPECT_EQ(Part->GetRootComponent()->GetAttachParent(), nullptr);
	EXPECT_EQ(HighlightOf(Screw), 51);
	EndOverlap(Part);
	EXPECT_EQ(HighlightOf(Screw), 1);
	EXPECT_FALSE(Shell->boxComponent->IsSimulatingPhysics());
}

TEST_F(Grab, ATaggedNodeFallsUnderPhysicsWithItsWholeSubtreeAfterTheRelease)
{
	// The tag goes on the grabbed node alone, yet the boxes of the objects below it are the ones
	// that must start simulating.
	Part->Tags.Add(TEXT("SimulatePhysics"));
	World->BeginPlay();
	PickUpAndRelease();
	EXPECT_TRUE(Shell->boxComponent->IsSimulatingPhysics());
	EXPECT_TRUE(Screw->boxComponent->IsSimulatingPhysics());
	EXPECT_EQ(HighlightOf(Shell), 1);
}

// The part hangs below an assembly node that the test can hide and move.
class GrabFromAssembly : public Grab
{
protected:
	AQuarelTransformNode* Assembly = Spawn();

	// Play begins here, so cases on this fixture and on those derived from it do not begin it
	// themselves. The part is hung on the assembly before that.
	void SetUp() override
	{
		Grab::SetUp();
		EXPECT_TRUE(Part->SetParent(Assembly, FAttachmentTransformRules::KeepRelativeTransform));
		World->BeginPlay();
		Assembly->GetRootComponent()->SetMobility(EComponentMobility::Movable);
	}
	// Carries the part 120 to the side and 40 up, lets it go there.
	FVector CarryAndRelease()
	{
		Overlap(Part);
		Handler()->BeginGrab();
		Pawn->SetActorLocation(Pawn->GetActorLocation() + FVector(0.0f, 120.0f, 40.0f));
		// Taken while the part is still on the sphere: this is the place the release has to keep,
		// even though the parent changes.
		const FVector LetGo = Part->GetActorLocation();
		EndOverlap(Part);
		Handler()->EndGrab();
		return LetGo;
	}
};

TEST_F(GrabFromAssembly, AReleasedPartHangsOnItsAssemblyAgainWhereItWasLetGo)
{
	const FVector Before = Part->GetActorLocation();
	const FVector LetGo = CarryAndRelease();
	EXPECT_TRUE(LetGo.Equals(Before + FVector(0.0f, 120.0f, 40.0f), 1e-3f)) << "the part followed the sphere";
	EXPECT_TRUE(Part->IsAttachedTo(Assembly));
	EXPECT_EQ(Part->GetParent(), Assembly);
	EXPECT_TRUE(Part->GetActorLocation().Equals(LetGo, 1e-3f));

	Assembly->SetVisible(false);
	EXPECT_FALSE(Shell->GetMeshComponent()->IsVisible()) << "hiding the assembly hides the part";
	Assembly->SetVisible(true);
	EXPECT_TRUE(Shell->GetMeshComponent()->IsVisible());
	// The assembly stands at the origin until now, so its new location is also the distance the
	// part has to travel with it.
	Assembly->SetActorLocation(FVector(300.0f, 0.0f, 0.0f));
	EXPECT_TRUE(Part->GetActorLocation().Equals(LetGo + FVector(300.0f, 0.0f, 0.0f), 1e-3f)) << "moving it takes the part along";
}

TEST_F(GrabFromAssembly, PartsUnderPhysicsOrOfADisassemblyStayWhereTheyWereLetGo)
{
	struct Case
	{
		const char* Name;
		bool bSimulated;
		bool bReturns;
	};
	// Both rounds use the same part. The tag of the first has to go before the second, which
	// starts with the part already hanging on nothing.
	for (const Case& Each : {Case{"simulated by physics", true, true}, Case{"a disassembly step", false, false}})
	{
		SCOPED_TRACE(Each.Name);
		Part->Tags.Empty();
		// Play has already begun, so the tag counts only because it is looked up later than that.
		if (Each.bSimulated) Part->Tags.Add(TEXT("SimulatePhysics"));
		GrabAction->bReturnsToAssembly = Each.bReturns;
		const FVector LetGo = CarryAndRelease();
		EXPECT_EQ(Part->GetRootComponent()->GetAttachParent(), nullptr);
		EXPECT_TRUE(Part->GetActorLocation().Equals(LetGo, 1e-3f));
	}
}

// Counts the releases a grab action announces.
class UReleaseCounter : public UObject
{
	GENERATED_BODY(UReleaseCounter, UObject)

public:
	void Released(UQuarelActionComponent*) { ++Count; }
	int32 Count = 0;
};
DEFINE_UCLASS(UReleaseCounter)

// A grab cut short, each way it can end without a release: the part is
// let go as a release does and hangs on its assembly again.
class CutShortGrab : public GrabFromAssembly, public ::testing::WithParamInterface<const char*>
{
protected:
	// A hand of its own carrying the sphere, as the VR pawn's hands do.
	AActor* Hand = nullptr;

	void SetUp() override
	{
		// The base fixture has to run first. Only the hand case then swaps the pawn's sphere for
		// one on a separate actor, so that destroying the hand takes the sphere away while the
		// pawn lives on.
		GrabFromAssembly::SetUp();
		if (std::string(GetParam()) != "HandDestroyed") return;
		Hand = World->SpawnActor<AActor>();
		USphereComponent* HandSphere = NewObject<USphereComponent>(Hand);
		Hand->SetRootComponent(HandSphere);
		HandSphere->RegisterComponent();
		HandSphere->SetMobility(EComponentMobility::Movable);
		Pawn->GrabSphere = HandSphere;
	}
	// None of these ways calls EndGrab. The flag of DestroyComponent says whether the sphere's
	// children move up to its parent; with true the part could end up on whatever carried the
	// sphere, and it still has to return to the assembly. An unknown name would cut nothing short.
	void CutShort(const std::string& Way)
	{
		if (Way == "PawnDestroyed")
			Pawn->Destroy();
		else if (Way == "HandDestroyed")
			Hand->Destroy();
		else if (Way == "SphereDestroyed")
			Pawn->GrabSphere->DestroyComponent(false);
		else if (Way == "SphereDestroyedWithItsChildrenPromoted")
			Pawn->GrabSphere->DestroyComponent(true);
		else if (Way == "ActionReplaced")
			Part->SetInteractionComponent(nullptr, TriggerChannel::Channel0);
	}
};

TEST_P(CutShortGrab, LetsThePartGoOntoItsAssemblyAsAReleaseDoes)
{
	UReleaseCounter* Releases = NewObject<UReleaseCounter>(GetTransientPackage());
	Overlap(Part);
	Handler()->BeginGrab();
	ASSERT_EQ(Part->GetRootComponent()->GetAttachParent(), Pawn->GrabSphere);
	// Bound after the grab has begun, so the count covers only what follows.
	GrabAction->EndActionDelegate.AddDynamic(Releases, &UReleaseCounter::Released);
	// Moves the sphere itself and not the pawn, because in the hand case the sphere does not hang
	// on the pawn.
	Pawn->GrabSphere->SetWorldLocation(Pawn->GrabSphere->GetComponentLocation() + FVector(0.0f, 120.0f, 40.0f));
	const FVector LetGo = Part->GetActorLocation();

	CutShort(GetParam());
	// The release may come with the cut itself or with the next frame; the checks accept both.
	World->Tick(1.0f / 60.0f);

	EXPECT_TRUE(Part->IsAttachedTo(Assembly));
	EXPECT_EQ(Part->GetParent(), Assembly);
	EXPECT_TRUE(Part->GetActorLocation().Equals(LetGo, 1e-3f));
	// Replacing the action may destroy it, and then there is no flag left to read.
	if (IsValid(GrabAction))
	{
		EXPECT_FALSE(GrabAction->bIsGrabbed);
	}
	EXPECT_EQ(Releases->Count, 1) << "released once, as a release does";
	// A further frame must not find the ended grab again and announce a second release.
	World->Tick(1.0f / 60.0f);
	EXPECT_EQ(Releases->Count, 1);

	Assembly->SetVisible(false);
	EXPECT_FALSE(Shell->GetMeshComponent()->IsVisible()) << "hiding the assembly hides the part";
	Assembly->SetVisible(true);
	Assembly->SetActorLocation(FVector(300.0f, 0.0f, 0.0f));
	EXPECT_TRUE(Part->GetActorLocation().Equals(LetGo + FVector(300.0f, 0.0f, 0.0f), 1e-3f)) << "moving it takes the part along";
}

// The strings serve three purposes: they choose the branch in CutShort, pick the setup of the hand
// case, and name the tests. GoogleTest takes only letters, digits and underscores in such names,
// so they have no spaces.
INSTANTIATE_TEST_SUITE_P(Ways, CutShortGrab,
	::testing::Values("PawnDestroyed", "HandDestroyed", "SphereDestroyed", "SphereDestroyedWithItsChildrenPromoted", "ActionReplaced"),
	[](const ::testing::TestParamInfo<const char*>& Info) { return std::string(Info.param); });

TEST_F(Grab, WithoutASphereTheGrabOnlyAnswers)
{
	World->BeginPlay();
	// The request is left at its defaults and names no sphere: the answer is still handled, but
	// nothing is attached and the action does not count as grabbing.
	const FInteractionPropagationResponse Answer =
		GrabAction->PropagateBeginInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel0);
	EXPECT_TRUE(Answer.bHandled);
	EXPECT_FALSE(GrabAction->bIsGrabbed);
	EXPECT_FALSE(Part->GetRootComponent()->GetAttachParent());
	// Hovering never lights a grab.
	Part->PropagateBeginHover(FInteractionPropagationParamaters(), TriggerChannel::Channel0);
	EXPECT_EQ(HighlightOf(Part), 0);
}

// Two docks (A, B) that can take the part; the part registered under "part".
class Dock : public Grab
{
protected:
	AQuarelTransformNode* StationA = Spawn();
	AQuarel3DObjectNode* PadA = Spawn<AQuarel3DObjectNode>(StationA);
	UQuarelActionDockComponent* DockA = MakeDock(StationA, FVector(10.0f, 0.0f, 0.0f));

	// The target is keyed "PART" while the node is registered as "part", so a pairing also proves
	// that case is ignored. DockA is made before SetUp registers the part, which works because the
	// pairs are needed only once play has begun.
	UQuarelActionDockComponent* MakeDock(AQuarelTransformNode* Station, FVector Offset)
	{
		UQuarelActionDockComponent* Made = NewObject<UQuarelActionDockComponent>(Station);
		Made->RegisterComponent();
		Made->DockingTargets.Add(TEXT("PART"), FTranslationMatrix(Offset));
		return Made;
	}
	void SetUp() override
	{
		Grab::SetUp();
		GameState->GetQuarelData()->AddUObjectEntity(Part, EQuarelEntityType::TransformNode, TEXT("part"));
		StationA->GetRootComponent()->SetMobility(EComponentMobility::Movable);
		StationA->SetActorLocation(FVector(500.0f, 0.0f, 0.0f));
	}
	// Calls the dock's overlap handler by hand, with only the part filled in, so no boxes have to
	// touch for a dock to be armed.
	void Arm(UQuarelActionDockComponent* Target) { Target->OnSubmeshStartOverlap(nullptr, Part, nullptr, 0, false, FHitResult()); }
	void Disarm(UQuarelActionDockComponent* Target) { Target->OnSubmeshEndOverlap(nullptr, Part, nullptr, 0); }
};

TEST_F(Dock, AReleaseWhileArmedSnapsThePartIntoItsPoseUnderTheDock)
{
	World->BeginPlay();
	EXPECT_TRUE(DockA->DockableNodes.Contains(Part));
	EXPECT_NE(PadA->boxComponent, nullptr);
	Overlap(Part);
	Handler()->BeginGrab();
	EXPECT_EQ(HighlightOf(PadA), 5);
	Arm(DockA);
	// A second overlap start without an end between them must leave the dock simply armed: it
	// shows 55, and one release clears it.
	Arm(DockA);
	EXPECT_EQ(HighlightOf(PadA), 55);
	Handler()->EndGrab();
	// The station at X 500 plus the target's offset of 10 gives 510.
	EXPECT_TRUE(Part->GetActorLocation().Equals(FVector(510.0f, 0.0f, 0.0f), 1e-3f));
	EXPECT_TRUE(Part->IsAttachedTo(StationA));
	EXPECT_EQ(HighlightOf(PadA), 0);
	EXPECT_FALSE(DockA->bIsArmed);
	// Grabbed again, the part leaves the dock for the sphere.
	Handler()->BeginGrab();
	EXPECT_TRUE(Part->IsAttachedTo(Pawn));
}

TEST_F(Dock, LeavingTheDockAfterArmingReleasesWhereThePartWasLetGo)
{
	World->BeginPlay();
	Pawn->SetActorLocation(FVector(0.0f, 300.0f, 0.0f));
	Overlap(Part);
	Handler()->BeginGrab();
	Arm(DockA);
	Disarm(DockA);
	EXPECT_EQ(HighlightOf(PadA), 5);
	const FVector Before = Part->GetActorLocation();
	Handler()->EndGrab();
	// Compared without a wide tolerance: a dock that is no longer armed must not shift the part at
	// all.
	EXPECT_TRUE(Part->GetActorLocation().Equals(Before));
	EXPECT_FALSE(Part->IsAttachedTo(StationA));
	EXPECT_EQ(HighlightOf(PadA), 0);
}

TEST_F(Dock, TwoArmedDocksSnapInTurnAndTheLastDecides)
{
	AQuarelTransformNode* StationB = Spawn();
	StationB->GetRootComponent()->SetMobility(EComponentMobility::Movable);
	StationB->SetActorLocation(FVector(0.0f, 800.0f, 0.0f));
	Spawn<AQuarel3DObjectNode>(StationB);
	UQuarelActionDockComponent* DockB = MakeDock(StationB, FVector(0.0f, 0.0f, 20.0f));
	World->BeginPlay();
	Overlap(Part);
	Handler()->BeginGrab();
	Arm(DockA);
	Arm(DockB);
	Handler()->EndGrab();
	// Station B at Y 800 plus its offset of 20 in Z. Dock A alone would have left the part at X
	// 510, so the dock armed last has the final word.
	EXPECT_TRUE(Part->GetActorLocation().Equals(FVector(0.0f, 800.0f, 20.0f), 1e-3f));
	EXPECT_TRUE(Part->IsAttachedTo(StationB));
}

TEST_F(Dock, ADockThatEndsPlayLeavesNoPairsBehind)
{
	World->BeginPlay();
	TArray<UQuarelActionDockComponent*> Docks;
	QuarelDockingManager::GetInstance().NodeToDocks.MultiFind(Part, Docks);
	// The pair has to be there first, or finding none after the dock is destroyed would prove
	// nothing.
	EXPECT_EQ(Docks.Num(), 1);
	DockA->DestroyComponent();
	// MultiFind adds to the array it is given, so the earlier result has to be cleared.
	Docks.Empty();
	QuarelDockingManager::GetInstance().NodeToDocks.MultiFind(Part, Docks);
	EXPECT_EQ(Docks.Num(), 0);
	EXPECT_FALSE(QuarelDockingManager::GetInstance().DockToNodes.Contains(DockA));
	// A grab after the dock is gone reaches no dock.
	Overlap(Part);
	Handler()->BeginGrab();
	EXPECT_EQ(HighlightOf(PadA), 0);
}
}
