// The scene graph: the root "T0", the game state's start values, the shared
// objects in their fixed order, and one node actor per scene node with its
// attributes, actions, transform, placement, parent and visibility.

#include "QuarelProtobufReader.h"

#include "Components/SceneComponent.h"
#include "Misc/CString.h"
#include "Quarel3DObjectNode.h"
#include "QuarelActionDockComponent.h"
#include "QuarelActionGrabComponent.h"
#include "QuarelActionGrabSequenceComponent.h"
#include "QuarelActionSceneStateListComponent.h"
#include "QuarelClippingNode.h"
#include "QuarelData.h"
#include "QuarelEmitterNode.h"
#include "QuarelGraphList.h"
#include "QuarelLightSourceNode.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelTables.h"
#include "QuarelTransform.h"
#include "QuarelTransformNode.h"
#include "QuarelVRCamera.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "Document.pb.h"
#include "Section.pb.h"
#include "World/World.h"

using namespace QuarelReaderConversions;

namespace
{
// How many tables or nodes ahead the registry is asked to fetch the GUIDs
// they name (see UQuarelData::PrefetchFileGuid).
constexpr int32 GuidsAhead = 4;
// The current entry and the one four ahead span five entries, so the ring has to hold at least
// that many for both to be available together.
static_assert(GuidsAhead < TQuarelGraphList<QuarelProtoBuf::SceneNode>::RingSize, "look-ahead within the parsed entries");

// The GUIDs a node names, for the registry to fetch ahead: its own and its
// parent's, and with bListed its transform's and tables' too.
void PrefetchNodeGuids(UQuarelData* Database, const QuarelProtoBuf::SceneNode& Node, bool bListed)
{
	Database->PrefetchFileGuid(Node.guid());
	Database->PrefetchFileGuid(Node.parentguid());
	// With bListed false the transform and tables are skipped, as their guessed places are
	// expected to hold.
	if (!bListed) return;
	Database->PrefetchFileGuid(Node.transformguid());
	if (!Node.has_node3dobjectpacked()) return;
	const QuarelProtoBuf::Node3DObjectPacked& Packed = Node.node3dobjectpacked();
	Database->PrefetchFileGuid(Packed.verticestable());
	Database->PrefetchFileGuid(Packed.normalstable());
	Database->PrefetchFileGuid(Packed.polygonstable());
	// The map goes from texture channel to table GUID, so the GUID is the second half of each
	// pair.
	for (const auto& Channel : Packed.texturecoordinatetables()) Database->PrefetchFileGuid(Channel.second);
}

// Registers an empty shared table of type T under each message's GUID and
// hands the message to its fill routine.
template <typename T, typename MessageType, typename FillType>
void RegisterTables(UQuarelData* Database, TQuarelGraphList<MessageType>& Messages, EQuarelEntityType::Type Type, FillType Fill)
{
	for (int32 Index = 0; Index < Messages.Num(); ++Index)
	{
		// Near the end of the list there is nothing that far ahead; Get then gives null and
		// nothing is fetched.
		if (const MessageType* Ahead = Messages.Get(Index + GuidsAhead)) Database->PrefetchFileGuid(Ahead->guid());
		const MessageType* Message = Messages.Get(Index);
		// An entry that cannot be had ends the whole list, not just this step.
		if (!Message) return;
		int32 Record = INDEX_NONE;
		// The table has to be registered before it is filled: Record comes back from here and
		// tells the fill routine which entity the data belongs to.
		Database->AddBasicEntity(MakeShared<T>(), Type, ToFString(Message->guid()), &Record);
		Fill(*Message, Record);
	}
}

// Asking HasAnyValues first spares nodes without attributes the look-up. Several callers need only
// the answer and ignore the value.
bool HasAttribute(AQuarelTransformNode* Actor, const TCHAR* Key, FString& OutValue)
{
	return Actor->HasAnyValues() && Actor->GetValue(OutValue, Key, FString());
}

// Only the word itself counts, in upper or lower case; "1", "yes" or a padded "true " are all
// false.
bool IsTrue(const FString& Value)
{
	return Value.Equals(TEXT("true"), ESearchCase::IgnoreCase);
}

}

// Reads a graph with -1 for the section, the value SectionBeingRead also returns to once a graph
// is done.
void QuarelProtobufReader::processSceneGraph(const QuarelProtoBuf::SceneGraph& Graph)
{
	processSceneGraph(Graph, -1);
}

// Builds one graph in an order the look-ups depend on: the root, then tables, materials,
// transforms and lights, and the nodes last, because each node resolves its GUIDs against what is
// already registered.
void QuarelProtobufReader::processSceneGraph(const QuarelProtoBuf::SceneGraph& Graph, int32 Section)
{
	UQuarelData* Database = GetDatabase();
	float Scale = 1.0f;
	// Tested with the factor of 100 it is multiplied by further down, so that the product holds as
	// a float too. A factor that fails is counted and 1 is used.
	if (FitsFloat(Graph.worldscalefactor(), 100.0))
		Scale = static_cast<float>(Graph.worldscalefactor());
	else
		CountLeftOut(EQuarelLeftOut::ValueWorldScale, TEXT("world scale factor"));
	// A zero factor would collapse the whole scene into one point.
	if (Scale == 0.0f) Scale = 1.0f;
	GameState->WorldScaleFactor = Scale;

	// The large lists, from the file while it holds them.
	using QuarelProtoBuf::SceneNode;
	TQuarelGraphList<QuarelProtoBuf::PolyTable> Polygons(Graph.polygons(), SceneLists, Section, EQuarelSceneList::Polygons);
	TQuarelGraphList<QuarelProtoBuf::Vector3DTable> Vertices(Graph.vertices(), SceneLists, Section, EQuarelSceneList::Vertices);
	TQuarelGraphList<QuarelProtoBuf::Vector3DTable> Normals(Graph.normals(), SceneLists, Section, EQuarelSceneList::Normals);
	TQuarelGraphList<QuarelProtoBuf::UVTable> UVs(Graph.texturecoordinates(), SceneLists, Section, EQuarelSceneList::TextureCoordinates);
	TQuarelGraphList<QuarelProtoBuf::Transform> Transforms(Graph.transforms(), SceneLists, Section, EQuarelSceneList::Transforms);
	TQuarelGraphList<SceneNode> Nodes(Graph.scenenodes(), SceneLists, Section, EQuarelSceneList::SceneNodes);

	// Containers sized once for the whole graph (the counts are what the file lists).
	const int32 NumTables = Polygons.Num() + Vertices.Num() + Normals.Num() + UVs.Num();
	// One more than the file lists, for the root.
	const int32 NumNodes = Nodes.Num() + 1;
	Database->ReserveEntities(NumTables + Graph.materials_size() + Transforms.Num() + Graph.lights_size(), NumNodes);
	NodeWorldMatrices.Reserve(NodeWorldMatrices.Num() + NumNodes);

	// The unit scale is applied once, here: everything below is in scene units.
	AQuarelTransformNode* Root = World->SpawnActor<AQuarelTransformNode>();
	if (Root)
	{
		TSharedPtr<FQuarelTransform> RootTransform = MakeShared<FQuarelTransform>();
		// Every node's world matrix ends in this one, so a world scale factor of 2 makes one file
		// unit 200 units long.
		RootTransform->SetTransform(FScaleMatrix(FVector(100.0f * Scale)), false);
		Root->SetNodeName(TEXT("T0"));
		Root->SetQuarelTransform(RootTransform);
		Database->AddUObjectEntity(Root, EQuarelEntityType::TransformNode, FString());
		// CanPlaceNode refuses a node whose parent has no matrix in this map, so the root's has to
		// be in before the node loop starts.
		NodeWorldMatrices.Add(RecordOf(FString()), RootTransform->ToMatrix());
		if (UQuarelViewerSceneManager* SceneManager = GameState->GetSceneManager()) SceneManager->SetTheScene(Root);
		// Gives the first level of nodes a recorded parent visibility to start from.
		SetNodeVisibility(RecordOf(FString()), Root->IsVisible());
	}

	const double UnitScale = 100.0 * Scale;
	const auto& Start = Graph.startingposition();
	// Position and direction are taken together: if either does not hold, both keep their earlier
	// values.
	if (FitsFloat(Start, UnitScale) && FitsFloat(Graph.startingdirection()))
	{
		// This point hangs below no node, so the root's scale never reaches it and is applied by
		// hand, with X mirrored. At world scale 1 the position (1, 2, 3) becomes (-100, 200, 300).
		GameState->StartingPosition =
			FVector(static_cast<float>(-Start.x() * UnitScale), static_cast<float>(Start.y() * UnitScale), static_cast<float>(Start.z() * UnitScale));
		GameState->StartingDirection = ConvertPoint(Graph.startingdirection());
	}
	else
	{
		CountLeftOut(EQuarelLeftOut::ValueCamera, TEXT("starting position"));
	}
	GameState->bUseLightMapForOptimization = Graph.uselightmapforoptimization();
	// Only 1 selects the mechanical mode; every other number gives the desktop one.
	GameState->DefaultNavigationMode = Graph.navigationmode() == 1 ? ENavigationMode::eMechanical : ENavigationMode::eDesktop;

	RegisterTables<FQuarelIndexTable>(Database, Polygons, EQuarelEntityType::IndexTableEntity,
		[this](const QuarelProtoBuf::PolyTable& Table, int32 Record) { processPolygonTable(Table, Record); });
	RegisterTables<FQuarelVertexTable>(Database, Vertices, EQuarelEntityType::VertexTableEntity,
		[this](const QuarelProtoBuf::Vector3DTable& Table, int32 Record) { processVerticesTable(Table, Record); });
	RegisterTables<FQuarelNormalTable>(Database, Normals, EQuarelEntityType::NormalTableEntity,
		[this](const QuarelProtoBuf::Vector3DTable& Table, int32 Record) { processNormalsTable(Table, Record); });
	RegisterTables<FQuarelUVTable>(Database, UVs, EQuarelEntityType::UVTableEntity,
		[this](const QuarelProtoBuf::UVTable& Table, int32 Record) { processUVTable(Table, Record); });
	for (const QuarelProtoBuf::Material& Material : Graph.materials()) processMaterial(Material);
	for (int32 Index = 0; Index < Transforms.Num(); ++Index)
	{
		if (const auto* Ahead = Transforms.Get(Index + GuidsAhead)) Database->PrefetchFileGuid(Ahead->guid());
		const QuarelProtoBuf::Transform* Message = Transforms.Get(Index);
		// As with the tables, a missing entry ends the list, while a matrix that does not fit
		// skips only itself.
		if (!Message) break;
		// Left out: the nodes placed by it are left out as with an unknown transform.
		if (!FitsWorld(Message->transformmatrix(), UnitScale))
		{
			CountLeftOut(EQuarelLeftOut::ValueTransform, TEXT("transform ") + ToFString(Message->guid()));
			continue;
		}
		TSharedPtr<FQuarelTransform> Transform = MakeShared<FQuarelTransform>();
		Transform->SetTransform(ConvertMatrix(Message->transformmatrix()), false);
		Database->AddBasicEntity(Transform, EQuarelEntityType::TransformEntity, ToFString(Message->guid()));
	}
	for (const QuarelProtoBuf::Light& Light : Graph.lights()) processLight(Light);

	// Needed only while nodes are built: IsListedNode goes through this graph's list again to tell
	// a parent listed later from one that is unknown.
	GraphBeingRead = &Graph;
	SectionBeingRead = Section;
	// No count of misses is -1, so the first pass fetches the transform and table GUIDs as well.
	int32 GuessesMissedBefore = -1;
	for (int32 NodeIndex = 0; NodeIndex < Nodes.Num(); ++NodeIndex)
	{
		// While the last node's references were where they were guessed,
		// their look-ups need nothing fetched ahead.
		if (const SceneNode* Ahead = Nodes.Get(NodeIndex + GuidsAhead))
		{
			PrefetchNodeGuids(Database, *Ahead, ListedGuessesMissed != GuessesMissedBefore);
		}
		// Taken before this node's references are resolved, so the next pass sees whether they
		// missed. If the count goes from 3 to 4 here, the next look-ahead fetches everything; if
		// it stays at 3, only the node's own and its parent's GUID.
		GuessesMissedBefore = ListedGuessesMissed;
		const SceneNode* Listed = Nodes.Get(NodeIndex);
		if (!Listed) break;
		const SceneNode& Node = *Listed;
		// A node without a subtype keeps this plain class and type.
		UClass* Class = AQuarelTransformNode::StaticClass();
		EQuarelEntityType::Type Type = EQuarelEntityType::TransformNode;
		switch (Node.SubType_case())
		{
		case QuarelProtoBuf::SceneNode::kNode3DObject:
		case QuarelProtoBuf::SceneNode::kNode3DObjectPacked:
			Class = AQuarel3DObjectNode::StaticClass();
			Type = EQuarelEntityType::Object3DNode;
			break;
		case QuarelProtoBuf::SceneNode::kNodeLight:
			Class = AQuarelLightSourceNode::StaticClass();
			// Light nodes share this type with the shared lights. What tells them apart is
			// IsUObject, so a look-up for a shared light has to test that as well as the type.
			Type = EQuarelEntityType::LightEntity;
			break;
		case QuarelProtoBuf::SceneNode::kNodeEmitter:
			Class = AQuarelEmitterNode::StaticClass();
			Type = EQuarelEntityType::EmitterNode;
			break;
		case QuarelProtoBuf::SceneNode::kNodeClipPlane:
			Class = AQuarelClippingNode::StaticClass();
			Type = EQuarelEntityType::AuxiliaryNode;
			break;
		case QuarelProtoBuf::SceneNode::kNodeVRCam:
			Class = AQuarelVRCamera::StaticClass();
			Type = EQuarelEntityType::AuxiliaryNode;
			break;
		case QuarelProtoBuf::SceneNode::SUBTYPE_NOT_SET:
			break;
		}
		// Nodes are built in file order: a parent listed later, or a
		// transform that does not exist, leaves the node (and its subtree) out.
		FNodeGuids Guids(Node, *this);
		EQuarelLeftOut Reason = EQuarelLeftOut::Count;
		// Unpacked objects skip the test because they are never placed.
		if (Node.SubType_case() != QuarelProtoBuf::SceneNode::kNode3DObject && !CanPlaceNode(Guids, Reason))
		{
			CountLeftOut(Reason, Guids.Guid);
			// Remembered so that children of this node are counted as having a left-out parent,
			// not an unknown one.
			LeftOutNodes.Add(Guids.Guid);
			continue;
		}
		// A camera position past the world's bound once composed would hand
		// the pawns a teleport target, and the engine a marker with its light,
		// that nothing can take: the node stays, as a plain one.
		if (Class == AQuarelVRCamera::StaticClass() && !QuarelReaderConversions::PlacedFitsWorld(ComposedWorldMatrix(Guids), 0.0))
		{
			// Only the actor's class and entity type change. The node is still placed, so its
			// children keep their parent, and as its subtype still says camera it stays hidden.
			CountLeftOut(EQuarelLeftOut::ValueCamera, TEXT("VR camera node ") + Guids.Guid + TEXT(" as placed"));
			Class = AQuarelTransformNode::StaticClass();
			Type = EQuarelEntityType::TransformNode;
		}
		AActor* Actor = World->SpawnActor(Class);
		if (!Actor) continue;
		// The GUID is moved away here and must not be read from Guids afterwards. From now on the
		// node is known by Guids.Record, which this call fills in.
		Database->AddUObjectEntity(Actor, Type, std::move(Guids.Guid), &Guids.Record);
		// An unpacked object is only a placeholder: no name, no place, no mesh.
		if (Node.SubType_case() != QuarelProtoBuf::SceneNode::kNode3DObject)
		{
			processSceneNode(Node, Guids, Cast<AQuarelTransformNode>(Actor));
		}
	}
	GraphBeingRead = nullptr;
	SectionBeingRead = -1;
}

// Holds a reference to the message, so it must not outlive the parsed entry. The transform is
// looked up only when one is named, which lets CanPlaceNode tell "none wanted" from "not found".
QuarelProtobufReader::FNodeGuids::FNodeGuids(const QuarelProtoBuf::SceneNode& InNode, const QuarelProtobufReader& Reader)
	: Node(InNode), Guid(ToFString(InNode.guid())), ParentRecord(Reader.RecordOfFileGuid(InNode.parentguid())),
	  bNamesTransform(InNode.transformguid().c_str()[0] != '\0')
{
	if (bNamesTransform) TransformRecord = Reader.RecordOfFileGuid(InNode.transformguid(), EListedReference::Transform);
}

// For a node whose actor is already registered: the record is found through the GUID. When no node
// is there, the call below returns at once.
void QuarelProtobufReader::processSceneNode(const QuarelProtoBuf::SceneNode& Node)
{
	FNodeGuids Guids(Node, *this);
	Guids.Record = RecordOf(Guids.Guid);
	processSceneNode(Node, Guids, NodeAt(Guids.Record));
}

// Fills in an actor that is already spawned. Attributes are stored first because the actions and
// the mobility are read from them; placement follows, then the subtype's content, and visibility
// comes last.
void QuarelProtobufReader::processSceneNode(const QuarelProtoBuf::SceneNode& Node, const FNodeGuids& Guids, AQuarelTransformNode* Actor)
{
	if (!Actor) return;
	Actor->SetNodeName(ToFString(Node.name()));
	for (const QuarelProtoBuf::Triplet& Attribute : Node.attributes())
	{
		// The triplet goes in back to front. HasAttribute reads with the same argument order: the
		// value, the key, and a last string it leaves empty.
		Actor->SetValue(ToFString(Attribute.third()), ToFString(Attribute.second()), ToFString(Attribute.first()));
	}

	FString Value;
	// The attribute's presence alone moves the action to the second channel; its value is not
	// looked at.
	const TriggerChannel Channel = HasAttribute(Actor, TEXT("Trigger"), Value) ? TriggerChannel::Channel2 : TriggerChannel::Channel1;
	if (Node.has_action()) Actor->SetInteractionComponent(processAction(Node.action(), Channel), Channel);

	bool bMovable = false;
	if (HasAttribute(Actor, TEXT("Grabable"), Value))
	{
		UQuarelActionGrabComponent* Grab = NewObject<UQuarelActionGrabComponent>(Actor, TEXT("GrabComponent"));
		Actor->SetInteractionComponent(Grab, TriggerChannel::Channel0);
		// The grab component is added whatever the value says, but only "true" makes the node
		// movable.
		bMovable = IsTrue(Value);
	}
	FString SequenceName;
	if (HasAttribute(Actor, TEXT("GrabableSequence"), SequenceName))
	{
		// The attribute does double duty: "true" makes the node movable and, not being empty, is
		// also taken as the sequence's name. Any other name leaves the mobility as the Grabable
		// attribute set it.
		if (IsTrue(SequenceName)) bMovable = true;
		if (!SequenceName.IsEmpty())
		{
			FString SequenceGuid, ScaleText;
			HasAttribute(Actor, TEXT("GrabableSequenceGuid"), SequenceGuid);
			HasAttribute(Actor, TEXT("GrabableSequenceScale"), ScaleText);
			const float Scale = FCString::Atof(*ScaleText);
			// Next to a grab action this name is taken; the engine then makes
			// it unique, and the sequence replaces the grab on its channel.
			UQuarelActionGrabSequenceComponent* Grab = NewObject<UQuarelActionGrabSequenceComponent>(Actor, TEXT("GrabComponent"));
			Grab->SequenceName = SequenceName;
			Grab->SequenceGuid = SequenceGuid;
			// Text that is missing or not a number reads as 0, which means no scaling here: "0.5"
			// stays 0.5, while an empty text becomes 1.
			Grab->SequenceScale = Scale == 0.0f ? 1.0f : Scale;
			Actor->SetInteractionComponent(Grab, TriggerChannel::Channel0);
		}
	}

	ApplyNodeAttributes(Actor);
	// Has to come before the subtype step, since processNodeLight tests the actor's position as
	// placed before giving it a light.
	PlaceNode(Guids, Actor, bMovable);

	switch (Node.SubType_case())
	{
	case QuarelProtoBuf::SceneNode::kNodeEmitter:
		if (AQuarelEmitterNode* Emitter = Cast<AQuarelEmitterNode>(Actor)) processNodeEmitter(Node, Emitter);
		break;
	case QuarelProtoBuf::SceneNode::kNodeLight:
		if (AQuarelLightSourceNode* Light = Cast<AQuarelLightSourceNode>(Actor)) processNodeLight(Node, Light);
		break;
	case QuarelProtoBuf::SceneNode::kNode3DObjectPacked:
		if (AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Actor)) processNode3DObjectPacked(Node, Object);
		break;
	default:
		break;
	}
	// Parents come before their children, so whether all of a node's
	// ancestors are visible is known here without a walk up the tree.
	const EVisibilityBelow* ParentVisibility = FindNodeVisibility(Guids.ParentRecord);
	const AQuarelTransformNode* ParentNode = Actor->GetParent();
	// The parent's record already covers everything above it. Without a record the parent actor is
	// asked, and a node with no parent counts as having visible ancestors.
	const bool bAncestorsVisible = ParentVisibility ? *ParentVisibility == EVisibilityBelow::Visible : !ParentNode || ParentNode->IsVisible();
	// VR camera nodes are never shown.
	const bool bVisible = Node.visibile() && Node.SubType_case() != QuarelProtoBuf::SceneNode::kNodeVRCam;
	Actor->SetVisibleBelow(bVisible, bAncestorsVisible);
	// Stores the combined answer for the children to read. A visible node below a hidden one is
	// recorded as hidden, so its own children are hidden as well.
	SetNodeVisibility(Guids.Record, bAncestorsVisible && bVisible);
}

void QuarelProtobufReader::SetNodeVisibility(int32 Record, bool bVisible)
{
	if (Record < 0) return;
	// Records skipped on the way are marked as not built. Writing record 7 into a list of three
	// makes it eight long, with 3 to 6 reading as unknown.
	if (static_cast<size_t>(Record) >= NodeVisibility.size()) NodeVisibility.resize(Record + 1, EVisibilityBelow::NotBuilt);
	NodeVisibility[Record] = bVisible ? EVisibilityBelow::Visible : EVisibilityBelow::Hidden;
}

// Null means nothing is known about that record, which differs from hidden. The pointer leads into
// the list itself, so it must be used before SetNodeVisibility can grow the list.
const QuarelProtobufReader::EVisibilityBelow* QuarelProtobufReader::FindNodeVisibility(int32 Record) const
{
	if (Record < 0 || static_cast<size_t>(Record) >= NodeVisibility.size()) return nullptr;
	return NodeVisibility[Record] == EVisibilityBelow::NotBuilt ? nullptr : &NodeVisibility[Record];
}

// Applies at most one of three attributes, in a fixed order of preference: physics, then docking,
// then the scene state list. A node with both SimulatePhysics and SceneStateList gets only the
// tag.
void QuarelProtobufReader::ApplyNodeAttributes(AQuarelTransformNode* Actor)
{
	FString Value;
	if (HasAttribute(Actor, TEXT("SimulatePhysics"), Value))
	{
		// The attribute's presence is enough; its value is not read, so even "false" adds the tag.
		Actor->Tags.Add(FName(TEXT("SimulatePhysics")));
	}
	else if (HasAttribute(Actor, TEXT("Docking"), Value))
	{
		UQuarelActionDockComponent* Dock = NewObject<UQuarelActionDockComponent>(Actor, TEXT("DockComponent"));
		// Registered by hand, since unlike the other components this one is not passed to
		// SetInteractionComponent.
		Dock->RegisterComponent();
		AddDockingTargets(Dock, Value);
	}
	else if (HasAttribute(Actor, TEXT("SceneStateList"), Value))
	{
		UQuarelActionSceneStateListComponent* List = NewObject<UQuarelActionSceneStateListComponent>(Actor, TEXT("DisassemblyComponent"));
		TArray<FString> Names;
		// Empty entries are dropped and the rest trimmed: "1, 2,,3" gives "1", "2" and "3".
		Value.ParseIntoArray(Names, TEXT(","), true);
		for (const FString& Name : Names) List->scenestateindeces.Add(Name.TrimStartAndEnd());
		// A node with a Trigger attribute has put its action on this same channel; this runs
		// later, so the list takes its place.
		Actor->SetInteractionComponent(List, TriggerChannel::Channel2);
	}
}

// Gives null unless the record is a shared transform. Both tests are needed before the cast, which
// checks nothing itself.
TSharedPtr<FQuarelTransform> QuarelProtobufReader::FindTransformAt(int32 Record) const
{
	FQuarelEntity* Entity = GetDatabase()->GetQuarelEntityAt(Record);
	if (!Entity || Entity->IsUObject() || Entity->GetEntityType() != EQuarelEntityType::TransformEntity) return nullptr;
	return StaticCastSharedPtr<FQuarelTransform>(Entity->GetQuarelObject());
}

// A node can be placed when its parent is a node with a recorded world matrix and the transform it
// names, if any, exists. OutReason is written only when the answer is false.
bool QuarelProtobufReader::CanPlaceNode(const FNodeGuids& Guids, EQuarelLeftOut& OutReason)
{
	const int32 ParentRecord = Guids.ParentRecord;
	if (!NodeWorldMatrices.Contains(ParentRecord) || !NodeAt(ParentRecord))
	{
		const FString ParentGuid = ToFString(Guids.Node.parentguid());
		// The order of these tests decides the reason. A left-out parent is in the file's list
		// too, so it must be recognized first. A parent with a record but no matrix is something
		// else registered under that GUID, such as a material or an unpacked object. The search of
		// the node list comes last because it may have to read all of it.
		if (LeftOutNodes.Contains(ParentGuid))
			OutReason = EQuarelLeftOut::NodeParentLeftOut;
		else if (ParentRecord != INDEX_NONE)
			OutReason = EQuarelLeftOut::NodeParentNotANode;
		else if (IsListedNode(ParentGuid))
			OutReason = EQuarelLeftOut::NodeParentListedLater;
		else
			OutReason = EQuarelLeftOut::NodeParentUnknown;
		return false;
	}
	// Naming no transform is fine, and the node then takes its parent's place; naming one that was
	// not registered is not.
	if (!Guids.bNamesTransform || FindTransformAt(Guids.TransformRecord)) return true;
	OutReason = EQuarelLeftOut::NodeTransformUnknown;
	return false;
}

// Collects the GUIDs of all listed nodes the first time a graph needs them, then answers from that
// set. Files whose parents are all found never pay for it. Outside the node loop the answer is
// false.
bool QuarelProtobufReader::IsListedNode(const FString& Guid)
{
	if (!GraphBeingRead) return false;
	if (ListedNodesGraph != GraphBeingRead)
	{
		ListedNodes.Empty();
		TQuarelGraphList<QuarelProtoBuf::SceneNode> Nodes(GraphBeingRead->scenenodes(), SceneLists, SectionBeingRead, EQuarelSceneList::SceneNodes);
		ListedNodes.Reserve(Nodes.Num());
		for (int32 Index = 0; const QuarelProtoBuf::SceneNode* Node = Nodes.Get(Index); ++Index)
		{
			ListedNodes.Add(ToFString(Node->guid()));
		}
		ListedNodesGraph = GraphBeingRead;
	}
	return ListedNodes.Contains(Guid);
}

// Works from the records alone, so a position can be tested before any actor is spawned.
FMatrix QuarelProtobufReader::ComposedWorldMatrix(const FNodeGuids& Guids) const
{
	const TSharedPtr<FQuarelTransform> Transform = FindTransformAt(Guids.TransformRecord);
	return ComposedWorldMatrix(Guids, Transform ? Transform->ToMatrix() : FMatrix::Identity);
}

FMatrix QuarelProtobufReader::ComposedWorldMatrix(const FNodeGuids& Guids, const FMatrix& Local) const
{
	// Row vectors: the local matrix applies first, then the parent's.
	const FMatrix* ParentWorld = NodeWorldMatrices.Find(Guids.ParentRecord);
	// The parent's matrix already holds everything above it, the root's unit scale included. A
	// local shift of (1, 0, 0) directly below a root scaled by 100 ends at (100, 0, 0).
	return ParentWorld ? Local * *ParentWorld : Local;
}

// Sets mobility, transform, world placement and parent, in that order, and records the world
// matrix for the node's children.
void QuarelProtobufReader::PlaceNode(const FNodeGuids& Guids, AQuarelTransformNode* Actor, bool bMakeMovable)
{
	AQuarelTransformNode* Parent = NodeAt(Guids.ParentRecord);
	USceneComponent* Root = Actor->GetRootComponent();
	USceneComponent* ParentRoot = Parent ? Parent->GetRootComponent() : nullptr;
	if (Root && (bMakeMovable || (ParentRoot && ParentRoot->GetMobility() == EComponentMobility::Movable)))
	{
		// Comes before the attachment, because the engine does not attach a fixed component to a
		// movable one. As parents are placed first, mobility passes down the whole subtree.
		Root->SetMobility(EComponentMobility::Movable);
	}

	// Without a transform GUID the node sits at its parent's origin.
	FMatrix Local = FMatrix::Identity;
	if (TSharedPtr<FQuarelTransform> Transform = FindTransformAt(Guids.TransformRecord))
	{
		Actor->SetQuarelTransform(Transform, true);
		Local = Transform->ToMatrix();
	}

	const FMatrix WorldMatrix = ComposedWorldMatrix(Guids, Local);
	// The children compose from this full matrix and not from the actor's transform, which has no
	// room for shear.
	NodeWorldMatrices.Add(Guids.Record, WorldMatrix);
	FTransform Placement;
	Placement.SetFromMatrix(WorldMatrix);
	// The world placement is set first, and attaching then keeps it; the other way round,
	// attaching would preserve a place not yet set.
	Actor->SetActorTransform(Placement);
	// The second test keeps a node that names itself as parent from being attached to itself.
	if (Parent && Parent != Actor) Actor->SetParent(Parent, FAttachmentTransformRules::KeepWorldTransform);
	// Asked only after attaching, as the shear comes from the chain of parents.
	if (Root && Root->IsWorldSheared())
	{
		// The actor's transform could not hold the sheared world matrix, so
		// keeping it went astray; the node's own transform below its parent
		// makes the matrix itself.
		Actor->SetActorRelativeTransform(FTransform(Local));
		++GetDatabase()->GetLoadReport().ShearedNodes;
	}
}

// Reads targets written as "name:numbers", separated by semicolons, with up to sixteen
// comma-separated matrix elements each.
void AddDockingTargets(UQuarelActionDockComponent* Dock, const FString& Value)
{
	TArray<FString> Entries;
	Value.ParseIntoArray(Entries, TEXT(";"), true);
	for (const FString& Entry : Entries)
	{
		TArray<FString> Parts;
		Entry.ParseIntoArray(Parts, TEXT(":"), true);
		// An entry without a name or without numbers has fewer than two parts, since empty ones
		// are dropped, and is skipped.
		if (Parts.Num() < 2) continue;
		TArray<FString> Numbers;
		// Empty numbers are kept here so that later ones stay in their places: "1,,3" reads as 1,
		// 0, 3.
		Parts[1].ParseIntoArray(Numbers, TEXT(","), false);
		double Elements[16] = {};
		// Elements the text does not give stay 0, and those past the sixteenth are ignored.
		for (int32 Index = 0; Index < Numbers.Num() && Index < 16; ++Index)
		{
			Elements[Index] = FCString::Atof(*Numbers[Index]);
		}
		Dock->DockingTargets.Add(Parts[0], ConvertMatrix(Elements));
	}
}
