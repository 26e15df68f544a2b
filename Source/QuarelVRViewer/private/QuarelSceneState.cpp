/*
 * Switches the scene to a recorded state. Apply first puts back the initial state's first-key
 * transforms and materials, taken from element 0 of the game state's list, and then lays this
 * state's environment, camera, own first keys, lights and visibility on top. Transform work runs
 * from a cached FSwitchPlan that is rebuilt when the tree, the bindings, the registrations or the
 * keys it records differ. GUID sets built from consideredRoots limit what is reset. A reset is
 * skipped when this state sets the same transform again and nothing could notice the placement in
 * between.
 */
#include "QuarelSceneState.h"

#include "AnimationsAndSceneStates.pb.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneCaptureComponent2D.h"
#include "GameFramework/PlayerCameraManager.h"
#include "Kismet/GameplayStatics.h"
#include "Quarel3DObjectNode.h"
#include "QuarelBasicMaterial.h"
#include "QuarelController.h"
#include "QuarelData.h"
#include "QuarelLight.h"
#include "QuarelLightSourceNode.h"
#include "QuarelMaterial.h"
#include "QuarelProtobufReader.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelTransform.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "World/World.h"

#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

DEFINE_UCLASS(AQuarelSceneState)

struct AQuarelSceneState::FUnseenReset
{
	// Widened boxes of the primitives that answer overlaps.
	TArray<FBox> Answerers;
};

using namespace QuarelReaderConversions;

namespace
{
// Keeps, in their order, only the GUIDs found in Keep.
TSet<FString> Filtered(const TSet<FString>& Ids, const TSet<FString>& Keep)
{
	TSet<FString> Result;
	for (const FString& Guid : Ids)
	{
		if (Keep.Contains(Guid)) Result.Add(Guid);
	}
	return Result;
}

bool Finite(const FVector& V)
{
	return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z);
}

// Wider than the box by more than any rounding of the engine's own placement
// of the same part could move it, so a touch is never missed.
bool WidenedBox(const FBoxSphereBounds& Bounds, FBox& Out)
{
	if (!Finite(Bounds.Origin) || !Finite(Bounds.BoxExtent)) return false;
	const FVector Size = Bounds.Origin.GetAbs() + Bounds.BoxExtent.GetAbs();
	// The margin grows with the distance from the world origin, as float rounding does. An origin
	// of (1000, 0, 0) with extent 50 on each axis gives a largest size of 1050, a margin of 2.05
	// and a widened extent of 52.05.
	const float Margin = 1.0f + 1.0e-3f * FMath::Max(Size.X, FMath::Max(Size.Y, Size.Z));
	const FVector Extent = Bounds.BoxExtent.GetAbs() + FVector(Margin);
	Out = FBox(Bounds.Origin - Extent, Bounds.Origin + Extent);
	// Finite inputs can still overflow when added, so the corners are tested as well.
	return Finite(Out.Min) && Finite(Out.Max);
}

// The walk starts at the component itself, so a part owned directly by a transform node counts, as
// does one attached anywhere below such a node.
bool UnderTransformNode(const USceneComponent* Component)
{
	for (; Component; Component = Component->GetAttachParent())
	{
		if (Cast<AQuarelTransformNode>(Component->GetOwner())) return true;
	}
	return false;
}

// Null covers an unknown GUID, an entity that is not a UObject and a UObject of another class, so
// callers need a single test.
AQuarelTransformNode* ResolveNode(UQuarelData* Database, const FString& Guid)
{
	FQuarelEntity* Entity = Database->GetQuarelEntity(Guid);
	if (!Entity || !Entity->IsUObject()) return nullptr;
	return Cast<AQuarelTransformNode>(Entity->GetUObject());
}
}

// The centre is tested with the factor 100 because construct scales it by 100 before narrowing it
// to float. A coordinate of 1e37 would fit a float by itself, but 1e39 does not.
bool AQuarelSceneState::CameraFits(const QuarelProtoBuf::SceneState& Message)
{
	const QuarelProtoBuf::Normal& Camera = Message.camera().cameraposanddir();
	return FitsFloat(Camera.center(), 100.0) && FitsFloat(Camera.direction());
}

void AQuarelSceneState::construct(AQuarelSceneState* State, const QuarelProtoBuf::SceneState& Message, QuarelProtobufReader* Reader)
{
	if (!State) return;
	State->applyHiddenAttributes = Message.applyhiddenattributes();
	State->applyTransforms = Message.applytransforms();
	State->applyRenderingInfo = Message.applyrenderinginfo();
	State->applyLights = Message.applylights();
	State->applyMaterials = Message.applymaterials();
	State->applyCamera = Message.applycamera();

	const QuarelProtoBuf::Normal& Camera = Message.camera().cameraposanddir();
	const QuarelProtoBuf::Vertex3D& Centre = Camera.center();
	if (CameraFits(Message))
	{
		// Scales by 100 and mirrors X; the file's point (1, 2, 3) becomes (-100, 200, 300). The
		// product is formed in double and narrowed last, which CameraFits has already found
		// possible.
		State->cameraPosition =
			FVector(static_cast<float>(-100.0 * Centre.x()), static_cast<float>(100.0 * Centre.y()), static_cast<float>(100.0 * Centre.z()));
		State->cameraDirection = ConvertPoint(Camera.direction());
	}
	else
	{
		// The view would be lost: the state applies no camera.
		State->applyCamera = false;
	}

	State->stateGuid = ToFString(Message.guid());
	State->groupGuid = ToFString(Message.groupguid());
	// Without a reader, renderInfo keeps the values it already had.
	if (Reader) State->renderInfo = Reader->processSceneRenderInfo(Message.renderinginfo());
	State->isInitial = false;
	for (const std::string& Guid : Message.idsofnodesshownatcreationtime()) State->shownNodeIds.Add(ToFString(Guid));
	for (const std::string& Guid : Message.consideredroots()) State->consideredRoots.Add(ToFString(Guid));
}

void AQuarelSceneState::BeginPlay()
{
	Super::BeginPlay();
	// Without roots the id sets stay whole. The initial state is never narrowed, because other
	// states take their reset keys from it. If roots are given but none resolves, the considered
	// set is empty and all three id sets end up empty.
	if (consideredRoots.Num() == 0 || isInitial) return;
	const TSet<FString> Considered = BuildConsideredSet(consideredRoots);
	transformIds = Filtered(transformIds, Considered);
	materialIds = Filtered(materialIds, Considered);
	lightIds = Filtered(lightIds, Considered);
}

void AQuarelSceneState::Tick(float)
{
}

// Walks the node trees under Roots breadth first and collects the GUIDs of their transforms,
// materials and lights, the kinds that the id sets hold. Of the nodes themselves only the roots'
// GUIDs go in. The nodes must already be registered in the database, since an unresolved root is
// passed over together with its subtree.
TSet<FString> AQuarelSceneState::BuildConsideredSet(const TArray<FString>& Roots) const
{
	TSet<FString> Considered;
	UQuarelData* Database = GetDatabase();
	if (!Database) return Considered;
	auto AddGuidOf = [&](IQuarelObject* Object) {
		if (!Object) return;
		FString Guid = Database->GetQuarelGuid(Object);
		if (!Guid.IsEmpty()) Considered.Add(std::move(Guid));
	};

	TArray<AQuarelTransformNode*> Queue;
	for (const FString& Root : Roots)
	{
		AQuarelTransformNode* Node = ResolveNode(Database, Root);
		if (!Node) continue;
		Considered.Add(Root);
		AddGuidOf(Node->GetQuarelTransform().Get());
		Queue.Add(Node);
	}
	// The queue grows while it is read, so the loop goes by index and reads Num() again each time;
	// an iterator would not survive a reallocation.
	for (int32 Next = 0; Next < Queue.Num(); ++Next)
	{
		AQuarelTransformNode* Node = Queue[Next];
		// Its transform's GUID went in when it was queued.
		if (AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node)) AddGuidOf(Object->GetMaterial(0, false).Get());
		if (AQuarelLightSourceNode* LightNode = Cast<AQuarelLightSourceNode>(Node))
		{
			AddGuidOf(LightNode->GetLightComponent().Get());
		}
		Node->ForEachChild([&](AQuarelTransformNode* Child) {
			AddGuidOf(Child->GetQuarelTransform().Get());
			Queue.Add(Child);
		});
	}
	return Considered;
}

void AQuarelSceneState::ApplyToTheseGuidsOnly(const TArray<FString>& Roots, bool bVisibility, bool bTransforms, bool bMaterials, bool bOther) const
{
	// Visibility is never reset here, and the fourth flag selects nothing.
	(void)bVisibility;
	(void)bOther;
	ResetTheseGuids(Roots, bTransforms, bMaterials);
}

// Works from this state's own tracks and leaves the cached plan alone, so it resets to this
// state's first keys, whichever state was applied last.
void AQuarelSceneState::ResetTheseGuids(const TArray<FString>& Roots, bool bTransforms, bool bMaterials) const
{
	const TSet<FString> Considered = BuildConsideredSet(Roots);
	// Lights are never reset, and mobility stays as it is.
	if (bTransforms) ApplyFirstTransforms(transformIds, false, &Considered);
	if (bMaterials) ApplyFirstMaterials(materialIds, &Considered);
}

// Track[0] is read unchecked here and in the other track callbacks, so ForEachTrack must hand over
// only tracks with at least one key.
void AQuarelSceneState::ApplyFirstTransforms(const TSet<FString>& Ids, bool bResetMobility, const TSet<FString>* Only) const
{
	ForEachTrack<FQuarelTransform>(Ids, Only, transformKeys, EQuarelEntityType::TransformEntity,
		[&](const TArray<FQuarelTransformKey>& Track, const TSharedPtr<FQuarelTransform>& Shared) {
			Shared->SetTransform(Track[0].Matrix, true);
			if (bResetMobility) Shared->ResetMobility();
		});
}

// Returns the cached plan while all its recorded inputs match, and otherwise rebuilds it in place.
// The reference points at the member Plan, so a later rebuild changes what an earlier caller still
// holds.
const AQuarelSceneState::FSwitchPlan& AQuarelSceneState::CurrentPlan(const AQuarelSceneState* Initial)
{
	UQuarelData* Database = GetDatabase();
	const int32 KeyCounts[5] = {transformIds.Num(), transformKeys.Num(), Initial ? Initial->transformIds.Num() : 0,
		Initial ? Initial->transformKeys.Num() : 0, consideredRoots.Num()};
	const uint64 KeyRevisions[2] = {GetTransformKeyRevision(), Initial ? Initial->GetTransformKeyRevision() : 0};
	const uint64 Tree = AQuarelTransformNode::TreeGeneration();
	const uint64 Bindings = FQuarelTransform::BindingGeneration();
	const int32 Registered = Database ? Database->GetNumRegistrations() : 0;
	if (Plan.Initial == Initial && Plan.Database == Database && Plan.Tree == Tree && Plan.Bindings == Bindings && Plan.Registered == Registered &&
		std::equal(std::begin(KeyRevisions), std::end(KeyRevisions), std::begin(Plan.KeyRevisions)) &&
		std::equal(std::begin(KeyCounts), std::end(KeyCounts), std::begin(Plan.KeyCounts)))
	{
		return Plan;
	}
	// Starting from an empty plan drops the old Own, Reset and Considered lists. The inputs are
	// recorded straight afterwards, so the next call can compare against them.
	Plan = FSwitchPlan();
	Plan.Initial = Initial;
	Plan.Database = Database;
	Plan.Tree = Tree;
	Plan.Bindings = Bindings;
	Plan.Registered = Registered;
	std::copy(std::begin(KeyRevisions), std::end(KeyRevisions), std::begin(Plan.KeyRevisions));
	std::copy(std::begin(KeyCounts), std::end(KeyCounts), std::begin(Plan.KeyCounts));
	// Every shared transform the switch moves, by the reset or this state.
	TSet<const FQuarelTransform*> Moved;
	ForEachTrack<FQuarelTransform>(transformIds, transformKeys, EQuarelEntityType::TransformEntity,
		[&](const TArray<FQuarelTransformKey>& Track, const TSharedPtr<FQuarelTransform>& Shared) {
			Plan.Own.Add(PlanTransform(Shared, Track[0].Matrix));
			Moved.Add(Shared.Get());
		});
	if (Initial)
	{
		// Built before the reset's list below, so the reset sees which transforms this state sets.
		const TSet<const FQuarelTransform*> OwnTransforms = Moved;
		// The initial state supplies the keys but this state supplies the roots, so the reset
		// reaches only what this state considers. Apply uses the same set again for the material
		// reset.
		Plan.Considered = Initial->BuildConsideredSet(consideredRoots);
		Initial->ForEachTrack<FQuarelTransform>(Initial->transformIds, &Plan.Considered, Initial->transformKeys, EQuarelEntityType::TransformEntity,
			[&](const TArray<FQuarelTransformKey>& Track, const TSharedPtr<FQuarelTransform>& Shared) {
				Plan.Reset.Add(PlanTransform(Shared, Track[0].Matrix));
				Plan.Reset.Last().bSetBySelf = OwnTransforms.Contains(Shared.Get());
				Moved.Add(Shared.Get());
			});
		// Parents change only with the tree, which a new plan follows.
		for (FPlannedTransform& Each : Plan.Reset)
		{
			const TSharedPtr<FQuarelTransform> Shared = Each.Shared.Pin();
			// Entries this state does not set again are passed over, because ResetTransformUnseen
			// is asked only about those with bSetBySelf.
			if (!Each.bSetBySelf || !Shared) continue;
			// Assumed true until a moving ancestor is found. If this switch moves both A and its
			// child B, B's entry becomes false, because B's world placement then also depends on
			// when A moves.
			Each.bNothingAboveMoves = true;
			for (const AQuarelTransformNode* Node : Each.Nodes)
			{
				for (const AQuarelTransformNode* Above = Node->GetParent(); Above && Each.bNothingAboveMoves; Above = Above->GetParent())
				{
					if (Moved.Contains(Above->GetQuarelTransform().Get())) Each.bNothingAboveMoves = false;
				}
			}
		}
	}
	return Plan;
}

// The matrix is split into a relative transform once, when the plan is built, so repeated switches
// need not do it again. Shared is held weakly: a plan does not keep a transform alive, and users
// must pin it and accept null.
AQuarelSceneState::FPlannedTransform AQuarelSceneState::PlanTransform(const TSharedPtr<FQuarelTransform>& Shared, const FMatrix& Matrix)
{
	FPlannedTransform Planned;
	Planned.Shared = Shared;
	Planned.Matrix = Matrix;
	Planned.Relative.SetFromMatrix(Matrix);
	Planned.Nodes = Shared->GetLiveNodes();
	return Planned;
}

// Compares with the generations of this moment, not those at the start of the switch, so a change
// made by an overlap handler halfway through is noticed by the next call.
bool AQuarelSceneState::FSwitchPlan::NodesStand() const
{
	return Tree == AQuarelTransformNode::TreeGeneration() && Bindings == FQuarelTransform::BindingGeneration();
}

void AQuarelSceneState::MovePlanned(const FSwitchPlan& In, const FPlannedTransform& Planned, bool bResetMobility)
{
	// The pinned pointer also keeps the transform alive until this move is finished, even if a
	// handler drops the last other reference.
	const TSharedPtr<FQuarelTransform> Shared = Planned.Shared.Pin();
	if (!Shared) return;
	// A node an overlap handler bound earlier in this switch moves with the
	// transform now, as one it let go does not; the next switch plans anew.
	const bool bStand = In.NodesStand();
	// The node list is asked for afresh only when the plan no longer stands. Nodes refers to one
	// of the two lists, so Live has to be a local that lasts through both calls below.
	const FQuarelTransform::FNodeList Live = bStand ? FQuarelTransform::FNodeList() : Shared->GetLiveNodes();
	const FQuarelTransform::FNodeList& Nodes = bStand ? Planned.Nodes : Live;
	Shared->SetTransform(Planned.Matrix, Planned.Relative, Nodes, true);
	if (bResetMobility) FQuarelTransform::ResetMobility(Nodes);
}

// Puts the planned transforms back to the initial keys, skipping those whose interim placement
// cannot be noticed. The boxes of the answering primitives are gathered once up front, and one
// that cannot be bounded turns skipping off for the whole switch.
void AQuarelSceneState::ResetPlannedTransforms(const FSwitchPlan& Planned, bool bMayLeaveUnseen) const
{
	FUnseenReset Unseen;
	bool bLeaveUnseen = bMayLeaveUnseen;
	const UWorld* MyWorld = GetWorld();
	if (bLeaveUnseen && MyWorld && MyWorld->AnyPrimitiveAnswersOverlap())
	{
		for (const UPrimitiveComponent* Primitive : MyWorld->GetScenePrimitives())
		{
			if (!Primitive || !Primitive->AnswersOverlap()) continue;
			FBox Box;
			// One that moves with the scene's parts, or with no box, could meet any placement.
			if (UnderTransformNode(Primitive) || !WidenedBox(Primitive->Bounds, Box))
			{
				bLeaveUnseen = false;
				break;
			}
			Unseen.Answerers.Add(Box);
		}
	}
	for (const FPlannedTransform& Each : Planned.Reset)
	{
		// What the plan knows of the nodes below is kept only while they stand.
		if (bLeaveUnseen && Each.bSetBySelf && Planned.NodesStand() && ResetTransformUnseen(Each, Unseen)) continue;
		// Mobility is left alone during the reset; Apply resets it when it moves this state's own
		// transforms.
		MovePlanned(Planned, Each, false);
	}
}

// Environment, camera and materials are the steps Apply runs between the reset and this state's
// own placement, so any of them could observe the parts in between. Lights and visibility come
// after the final placement and need no test.
bool AQuarelSceneState::ResetPlacementUnseen() const
{
	return applyTransforms && !applyRenderingInfo && !applyCamera && !applyMaterials && GetWorld();
}

// True means the caller may drop this reset. It walks the components attached below each planned
// node and gives up at the first doubt, since a needless reset costs only time while a wrongly
// skipped one loses an overlap. Without answerers just the existing overlaps and scene captures
// matter; with them, the reset placement is also worked out and tested against their boxes.
bool AQuarelSceneState::ResetTransformUnseen(const FPlannedTransform& Planned, const FUnseenReset& Unseen) const
{
	// With parts that answer overlaps the reset placement itself must touch
	// none of them; it is known only for a part that moves alone: nothing
	// above it moves in this switch and nothing of another node hangs below it.
	const bool bPlace = Unseen.Answerers.Num() > 0;
	if (bPlace && !Planned.bNothingAboveMoves) return false;
	const FTransform& ResetRelative = Planned.Relative;
	bool bUnseen = true;
	// Asked once per transform of a large switch: no list of the components is made.
	absl::InlinedVector<std::pair<const USceneComponent*, FTransform>, 8> Below;
	for (AQuarelTransformNode* Node : Planned.Nodes)
	{
		if (!bUnseen) break;
		if (!IsValid(Node)) continue;
		const USceneComponent* Root = Node->GetRootComponent();
		// A reset that only moves the node (the common case) moves every box
		// below it by the same offset: no bounds need computing.
		bool bShift = false;
		FVector Offset = FVector::ZeroVector;
		if (bPlace && Root)
		{
			// An absolute location, rotation or scale ignores the parent, so the product below
			// would not be the real placement.
			if (Root->bAbsoluteLocation || Root->bAbsoluteRotation || Root->bAbsoluteScale) bUnseen = false;
			const FTransform Placed = Root->GetAttachParent() ? ResetRelative * Root->GetAttachParent()->GetComponentTransform() : ResetRelative;
			const FTransform& Now = Root->GetComponentTransform();
			// The comparison is exact: even a tiny difference in rotation or scale takes the
			// slower route through CalcBounds instead of being treated as a pure shift.
			bShift = Placed.GetRotation() == Now.GetRotation() && Placed.GetScale3D() == Now.GetScale3D();
			// With a parent at X = 100 and a reset offset of 10, the node would stand at 110. If
			// it now stands at 150, the offset is -40, and a box centred at 170 is tested at 130.
			Offset = Placed.GetTranslation() - Now.GetTranslation();
			Below.emplace_back(Root, Placed);
		}
		else
		{
			// The transform is a mere placeholder here, as placements are not read in this mode. A
			// null root may be pushed too; the loop below passes over it.
			Below.emplace_back(Root, FTransform::Identity);
		}
		while (bUnseen && !Below.empty())
		{
			// The pair is copied, not referenced, because pop_back destroys the stored element on
			// the next line.
			const auto [Component, Placed] = Below.back();
			Below.pop_back();
			if (!Component) continue;
			// Asked for every component below: a look along the class chain costs less than a cast.
			const UPrimitiveComponent* Primitive =
				Component->IsA<UPrimitiveComponent>() ? static_cast<const UPrimitiveComponent*>(Component) : nullptr;
			// Moving a part that has overlaps now could end them, and a scene capture can record
			// when it is moved, so in either case the interim placement would count.
			if ((Primitive && Primitive->GetOverlapInfos().Num() > 0) || (!Primitive && Component->IsA<USceneCaptureComponent2D>())) bUnseen = false;
			// One that can begin no overlap shows its placement to none.
			if (bPlace && bUnseen && Primitive && Primitive->GetGenerateOverlapEvents() && Primitive->IsQueryCollisionEnabled())
			{
				FBoxSphereBounds Bounds = Primitive->Bounds;
				if (bShift)
					Bounds.Origin += Offset;
				else
					Bounds = Primitive->CalcBounds(Placed);
				FBox Box;
				// A part that itself answers overlaps could be met by parts not in the list, so it
				// is not tested further.
				if (Primitive->AnswersOverlap() || !WidenedBox(Bounds, Box)) bUnseen = false;
				for (int32 Index = 0; bUnseen && Index < Unseen.Answerers.Num(); ++Index)
				{
					if (Unseen.Answerers[Index].Intersect(Box)) bUnseen = false;
				}
			}
			for (const USceneComponent* Child : Component->GetAttachChildren())
			{
				// Without placement testing, the walk also follows children owned by other nodes,
				// because they move with this one and their present overlaps matter just as much.
				if (!bPlace)
				{
					Below.emplace_back(Child, FTransform::Identity);
					continue;
				}
				// A child owned by another node may be moved by that node's transform too, and an
				// absolute one does not follow its parent, so neither placement can be worked out
				// from here.
				if (!Child || Child->GetOwner() != Node || Child->bAbsoluteLocation || Child->bAbsoluteRotation || Child->bAbsoluteScale)
				{
					bUnseen = false;
					break;
				}
				// For a pure shift the stored bounds plus Offset suffice, so no transform is
				// composed. Otherwise the child's relative transform comes first in the product
				// and its parent's reset placement second.
				Below.emplace_back(Child, bShift ? FTransform::Identity : Child->GetRelativeTransform() * Placed);
			}
		}
		Below.clear();
	}
	return bUnseen;
}

void AQuarelSceneState::ApplyFirstMaterials(const TSet<FString>& Ids, const TSet<FString>* Only) const
{
	ForEachTrack<FQuarelMaterial>(Ids, Only, materialKeys, EQuarelEntityType::MaterialEntity,
		[&](const TArray<FQuarelMaterialKey>& Track, const TSharedPtr<FQuarelMaterial>& Shared) {
			// A key without a material leaves the shown one as it is.
			if (Track[0].Material) ShowKeyMaterial(*Shared, Track[0].Material);
		});
}

void AQuarelSceneState::ShowKeyMaterial(FQuarelMaterial& Shared, UQuarelBasicMaterial* Key) const
{
	// The key itself never becomes the shown instance: a timeline blending
	// this material later changes the shown instance in place, which would
	// rewrite the recorded look. The shown instance takes the key's look.
	UQuarelBasicMaterial* Shown = Shared.GetBasicMaterial();
	// An instance of another type cannot take the key's look, so a new one is made. With the same
	// type the instance is kept and at most its parent is changed.
	if (!Shown || Shown->GetMaterialType() != Key->GetMaterialType())
	{
		Shown = UQuarelBasicMaterial::Create(Key->GetMaterialType(), Key->Parent, gameState);
	}
	else if (Shown->Parent != Key->Parent)
	{
		Shown->SetMaterialParent(Key->Parent);
	}
	// The values are copied last, once type and parent agree with the key's.
	Shown->CopyBasicMaterial(Key);
	Shared.SetBasicMaterial(Shown);
}

// The order matters: resets come first so that parts without keys in this state return to the
// initial look, and this state's own keys come later so that they win. If a material is red in the
// initial state and blue here, it is set to red and then to blue.
void AQuarelSceneState::Apply()
{
	// Without an initial state (an empty list or a missing element 0) there
	// is nothing to reset to; the rest still applies.
	AQuarelSceneState* Initial = nullptr;
	if (!isInitial && gameState && gameState->scenestates.Num() > 0 && gameState->scenestates[0] != this)
	{
		Initial = gameState->scenestates[0];
	}
	// A switch that applies only materials needs the plan as well, for its Considered set. The
	// pointer is null exactly when none of the uses below is reached.
	const FSwitchPlan* Planned = applyTransforms || (Initial && applyMaterials) ? &CurrentPlan(Initial) : nullptr;
	if (Initial && applyTransforms) ResetPlannedTransforms(*Planned, ResetPlacementUnseen());
	if (Initial && applyMaterials) Initial->ApplyFirstMaterials(Initial->materialIds, &Planned->Considered);
	if (applyRenderingInfo && gameState) gameState->ApplyRenderInfo(renderInfo);
	if (applyCamera) ApplyCamera();
	if (applyTransforms)
	{
		for (const FPlannedTransform& Each : Planned->Own) MovePlanned(*Planned, Each, true);
	}
	// No filter is passed, since BeginPlay has already narrowed materialIds to the considered
	// roots.
	if (applyMaterials) ApplyFirstMaterials(materialIds);
	if (applyLights)
	{
		ForEachTrack<FQuarelLight>(
			lightIds, lightKeys, EQuarelEntityType::LightEntity, [&](const TArray<FQuarelLightKey>& Track, const TSharedPtr<FQuarelLight>& Shared) {
				if (Track[0].Light) Shared->SetLight(Track[0].Light);
			});
	}
	if (applyHiddenAttributes && !isInitial) ApplyVisibility();
}

void AQuarelSceneState::ApplyCamera()
{
	if (AQuarelController* Controller = Cast<AQuarelController>(UGameplayStatics::GetPlayerController(this, 0)))
	{
		Controller->SetPawnPositionAndDirection(cameraPosition, cameraDirection.ToOrientationRotator());
	}
	if (APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(this, 0))
	{
		// Fades from full black to clear over 0.2 seconds, which covers the jump of the view. It
		// runs even when the controller is of another class and the pawn was not moved.
		Camera->StartCameraFade(1.0f, 0.0f, 0.2f, FLinearColor::Black, false, false);
	}
}

// Lists the nodes whose visibility this state decides: the considered roots, or the scene's
// top-level nodes when there are none, followed by all their descendants. A root lying below
// another root appears twice, which the visibility tests in ApplyVisibility tolerate.
TArray<AQuarelTransformNode*> AQuarelSceneState::CollectGovernedNodes() const
{
	TArray<AQuarelTransformNode*> Nodes;
	UQuarelData* Database = GetDatabase();
	if (!Database) return Nodes;
	if (consideredRoots.Num() > 0)
	{
		for (const FString& Root : consideredRoots)
		{
			if (AQuarelTransformNode* Node = ResolveNode(Database, Root)) Nodes.Add(Node);
		}
	}
	else if (UQuarelViewerSceneManager* SceneManager = gameState->GetSceneManager())
	{
		TArray<TWeakObjectPtr<AQuarelTransformNode>> Children;
		SceneManager->ListSceneChildrens(Children);
		for (const TWeakObjectPtr<AQuarelTransformNode>& Child : Children)
		{
			if (Child.IsValid()) Nodes.Add(Child.Get());
		}
	}
	// Appended children are visited in turn because Num() is read again on each pass.
	for (int32 Next = 0; Next < Nodes.Num(); ++Next)
	{
		Nodes[Next]->ForEachChild([&Nodes](AQuarelTransformNode* Child) { Nodes.Add(Child); });
	}
	return Nodes;
}

// Hides the governed nodes that are not listed, then shows the listed ones. With root A, children
// B and C, and A and B listed, C is hidden and the other two are shown.
void AQuarelSceneState::ApplyVisibility() const
{
	UQuarelData* Database = GetDatabase();
	if (!Database) return;
	// With neither list filled, going on would hide the whole scene. Roots with an empty shown
	// list do go on, and everything under them is hidden.
	if (shownNodeIds.Num() == 0 && consideredRoots.Num() == 0) return;
	TSet<FString> Shown;
	for (const FString& Guid : shownNodeIds) Shown.Add(Guid);
	for (AQuarelTransformNode* Node : CollectGovernedNodes())
	{
		if (!Shown.Contains(Database->GetQuarelGuid(Node)) && Node->IsVisible()) Node->SetVisible(false);
	}
	// Showing comes last so that a listed node has the final word. It goes by the list alone, so a
	// listed node outside the considered roots is shown too.
	for (const FString& Guid : shownNodeIds)
	{
		AQuarelTransformNode* Node = ResolveNode(Database, Guid);
		if (Node && !Node->IsVisible()) Node->SetVisible(true);
	}
}
