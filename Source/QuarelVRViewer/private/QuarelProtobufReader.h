#pragma once

// The scene reader: turns one scene file (a serialized QuarelProtoBuf::
// Document) into the level's content: node actors with meshes, materials,
// lights, emitters and actions; the render settings; timelines and scene
// states; disassembly actors and docks. The constructor does the whole load,
// synchronously; the reader is destroyed right after and keeps nothing of
// what it built.
//
// The section handlers live in files of their own (QuarelProtobufReader*.cpp).

#include "CoreMinimal.h"
#include "QuarelBasicMaterial.h"
#include "QuarelLoadReport.h"
#include "QuarelRenderInfo.h"
#include "QuarelViewerEnums.h"

#include <string>
#include <vector>

#include <google/protobuf/stubs/logging.h>

namespace QuarelProtoBuf
{
class Action;
class AnimationSection;
class BasicActionMultiAction;
class BasicActionPlaySequence;
class BasicActionSceneState;
class BasicActionSound;
class BasicActionMessageBox;
class BasicActionURL;
class BasicLight;
class Document;
class KeyFrameManager;
class Light;
class Material;
class MaterialData;
class PolyTable;
class RenderInfo;
class SceneGraph;
class SceneNode;
class SceneStatesContainer;
class Texture;
class TextureData;
class UVTable;
class VRSection;
class Vector3DTable;
}

class AGameState;
class AQuarel3DObjectNode;
class AQuarelAnimationManager;
class AQuarelEmitterNode;
class AQuarelLightSourceNode;
class AQuarelSceneState;
class AQuarelTransformNode;
class AQuarelViewerGameState;
class FQuarelNormalTable;
class FQuarelSceneLists;
class FQuarelTransform;
class UQuarelActionDockComponent;
class UWorld;
class ULightComponent;
class UMaterialInterface;
class UQuarelActionComponent;
class UQuarelData;
class UTexture2D;

class QuarelProtobufReader
{
public:
	// Loads the file at Path (leading white space removed) into World. A
	// file that cannot be opened or parsed builds nothing; one cut or
	// changed while its scene is built ends the build there, reported as
	// unreadable. Only the viewer's game state can receive a scene; with
	// another one nothing is built.
	QuarelProtobufReader(FString Path, UWorld* World, AGameState* GameState);
	~QuarelProtobufReader();

	QuarelProtobufReader(const QuarelProtobufReader&) = delete;
	QuarelProtobufReader& operator=(const QuarelProtobufReader&) = delete;

	void processDocument(const QuarelProtoBuf::Document& Document);

	// Render settings: also used by scene states for their own settings.
	FQuarelRenderInfo processSceneRenderInfo(const QuarelProtoBuf::RenderInfo& Info);

	// The scene graph: shared tables, materials, transforms, lights, nodes.
	void processSceneGraph(const QuarelProtoBuf::SceneGraph& Graph);
	void processSceneNode(const QuarelProtoBuf::SceneNode& Node);

	// Geometry tables and packed 3D objects.
	void processVerticesTable(const QuarelProtoBuf::Vector3DTable& Table);
	void processNormalsTable(const QuarelProtoBuf::Vector3DTable& Table);
	void processUVTable(const QuarelProtoBuf::UVTable& Table);
	void processPolygonTable(const QuarelProtoBuf::PolyTable& Table);
	void processNode3DObjectPacked(const QuarelProtoBuf::SceneNode& Node, AQuarel3DObjectNode* Actor);

	// Materials and their textures.
	void processMaterial(const QuarelProtoBuf::Material& Material);
	UQuarelBasicMaterial* processMaterialData(const QuarelProtoBuf::MaterialData& Data);
	UQuarelBasicMaterial* processSpecializedMaterial(const QuarelProtoBuf::MaterialData& Data);
	UMaterialInterface* GetUnrealMaterial(UQuarelBasicMaterial::EQuarelMaterialType Type, float Alpha, bool bOpacityMask, bool& bTranslucent);
	void processTextureData(UQuarelBasicMaterial* Instance, const QuarelProtoBuf::TextureData& Data);
	void LoadUnrealTexture(
		UQuarelBasicMaterial* Instance, const QuarelProtoBuf::Texture& Texture, const FString& Slot, bool bFirstFlag, bool bSecondFlag);

	// Lights and emitters.
	void processLight(const QuarelProtoBuf::Light& Light);
	ULightComponent* processBasicLight(const QuarelProtoBuf::BasicLight& Light);
	void processNodeLight(const QuarelProtoBuf::SceneNode& Node, AQuarelLightSourceNode* Actor);
	void processNodeEmitter(const QuarelProtoBuf::SceneNode& Node, AQuarelEmitterNode* Actor);

	// Node actions.
	UQuarelActionComponent* processAction(const QuarelProtoBuf::Action& Action, TriggerChannel Channel);
	UQuarelActionComponent* processURLAction(const QuarelProtoBuf::BasicActionURL& Action);
	UQuarelActionComponent* processMessageBoxAction(const QuarelProtoBuf::BasicActionMessageBox& Action);
	UQuarelActionComponent* processSceneStateAction(const QuarelProtoBuf::BasicActionSceneState& Action);
	UQuarelActionComponent* processMultiActionAction(const QuarelProtoBuf::BasicActionMultiAction& Action, TriggerChannel Channel);
	UQuarelActionComponent* processPlaySequenceAction(const QuarelProtoBuf::BasicActionPlaySequence& Action);
	UQuarelActionComponent* processSoundAction(const QuarelProtoBuf::BasicActionSound& Action);

	// Timelines and scene states.
	void processAnimationSection(const QuarelProtoBuf::AnimationSection& Section);
	void processSceneStatesContainer(const QuarelProtoBuf::SceneStatesContainer& Container);
	AQuarelSceneState* processSceneState(const QuarelProtoBuf::KeyFrameManager& Timeline);
	void processKeyFrameManager(const QuarelProtoBuf::KeyFrameManager& Timeline, AQuarelAnimationManager* Manager);

	// Disassembly processes and docking entries.
	void processAssemblySection(const QuarelProtoBuf::VRSection& Section);
	// After the whole document: counts the scene states and sequences the
	// actions name and the timelines' tracks that name nothing of their kind.
	void CountNamesOfNothing();

	// Discards protobuf's messages (installed after a failed parse).
	static void MyLogHandler(google::protobuf::LogLevel Level, const char* FileName, int Line, const std::string& Message);

private:
	UQuarelData* GetDatabase() const;
	// Name: what the summary names it by (a GUID, a file, a key), or empty.
	void CountLeftOut(EQuarelLeftOut Reason, const FString& Name = FString()) const;
	// A registered node actor by GUID, or null.
	AQuarelTransformNode* FindNode(const FString& Guid) const;
	// The same by the GUID's record (RecordOf), for a GUID used more than once.
	AQuarelTransformNode* NodeAt(int32 Record) const;
	// A path named by the scene file, resolved against the scene's folder;
	// empty when it names nothing usable.
	FString ResolveFile(const FString& File) const;
	// LoadOrGetTexture for the scene, counting a named file that gave no texture.
	UTexture2D* LoadTexture(const FString& File, bool bFirstFlag, bool bSecondFlag) const;
	// The shared transform at a record (RecordOf its GUID), or empty.
	TSharedPtr<FQuarelTransform> FindTransformAt(int32 Record) const;
	// The node's parent is built and placed, and its transform (if named)
	// exists; otherwise the reason it is left out.
	// The same with the table's record (RecordOf its GUID) known.
	void processVerticesTable(const QuarelProtoBuf::Vector3DTable& Table, int32 Record);
	// Whether the world can take a filled table's positions at the scene's unit scale.
	bool VerticesFitWorld(const class FQuarelVertexTable& Table) const;
	// Whether the world can take every point within Reach of a placed node's
	// origin (per axis, in the node's own units) where the node puts it.
	static bool PlacedFitsWorld(const AQuarelTransformNode& Actor, double Reach);
	void processNormalsTable(const QuarelProtoBuf::Vector3DTable& Table, int32 Record);
	void processUVTable(const QuarelProtoBuf::UVTable& Table, int32 Record);
	void processPolygonTable(const QuarelProtoBuf::PolyTable& Table, int32 Record);
	// A node's own GUID in engine text and the records of the GUIDs it
	// names, each looked up once per node.
	struct FNodeGuids
	{
		FNodeGuids(const QuarelProtoBuf::SceneNode& Node, const QuarelProtobufReader& Reader);
		const QuarelProtoBuf::SceneNode& Node;
		FString Guid;
		// The node's own record once it is registered.
		int32 Record = INDEX_NONE;
		int32 ParentRecord = INDEX_NONE;
		// INDEX_NONE also when the node names no transform.
		int32 TransformRecord = INDEX_NONE;
		bool bNamesTransform = false;
	};
	void processSceneNode(const QuarelProtoBuf::SceneNode& Node, const FNodeGuids& Guids, AQuarelTransformNode* Actor);
	bool CanPlaceNode(const FNodeGuids& Guids, EQuarelLeftOut& OutReason);
	// "SimulatePhysics", "Docking" or "SceneStateList", the first one present.
	void ApplyNodeAttributes(AQuarelTransformNode* Actor);
	void PlaceNode(const FNodeGuids& Guids, AQuarelTransformNode* Actor, bool bMakeMovable);
	// Where a node that CanPlaceNode takes lands: its transform (the identity
	// without one) below its parent's world matrix.
	FMatrix ComposedWorldMatrix(const FNodeGuids& Guids) const;
	// The same with its transform's matrix known.
	FMatrix ComposedWorldMatrix(const FNodeGuids& Guids, const FMatrix& Local) const;
	// Whether the scene graph being read lists a node of that GUID.
	bool IsListedNode(const FString& Guid);

	// The scene graph of section Section of the document being loaded, its
	// large lists read from SceneLists; -1 for a graph handed in.
	void processSceneGraph(const QuarelProtoBuf::SceneGraph& Graph, int32 Section);
	// The lists of the file the constructor loads (null for a document handed in).
	FQuarelSceneLists* SceneLists = nullptr;
	// The actions that name a scene state or a sequence, checked once everything is built.
	TArray<class UQuarelActionSceneStateComponent*> SceneStateActions;
	TArray<class UQuarelActionPlaySequenceComponent*> SequenceActions;

	// Tables and nodes are kept by the registry's record of their GUID (see
	// RecordOf), which holds no copy of the text.
	// Per record: a geometry table already filled; never filled again.
	std::vector<bool> FilledTables;
	// Per record of a vertex table: an all-zero table of its length (the
	// tangents); empty for other records.
	std::vector<TSharedPtr<FQuarelNormalTable>> ZeroNormalTables;
	// GUIDs of the scene graph's nodes, to tell a parent listed later from
	// one that is not in the file (gathered when first asked), and those
	// left out.
	const QuarelProtoBuf::SceneGraph* GraphBeingRead = nullptr;
	int32 SectionBeingRead = -1;
	const QuarelProtoBuf::SceneGraph* ListedNodesGraph = nullptr;
	TSet<FString> ListedNodes;
	TSet<FString> LeftOutNodes;
	// Per node built so far (by record): whether it and all its ancestors are visible.
	enum class EVisibilityBelow : uint8
	{
		NotBuilt,
		Hidden,
		Visible
	};
	std::vector<EVisibilityBelow> NodeVisibility;
	void SetNodeVisibility(int32 Record, bool bVisible);
	// Null for a record of no node built so far.
	const EVisibilityBelow* FindNodeVisibility(int32 Record) const;
	// World matrix of every node built so far (by record); the root under "".
	TMap<int32, FMatrix> NodeWorldMatrices;
	// The registry's record of a GUID (UQuarelData::GetQuarelEntityIndex).
	int32 RecordOf(const FString& Guid) const;
	// The same for a GUID as the file spells it, without converting it.
	int32 RecordOfFileGuid(const std::string& Guid) const;
	// A scene file usually lists the tables and transforms in the order of
	// the nodes that name them. Each kind of reference therefore first tries
	// the record after the one it found last, which spares the registry's
	// hash look-up (a cache miss in a large scene); any other record is then
	// looked up as usual.
	enum class EListedReference : uint8
	{
		Transform,
		Vertices,
		Normals,
		DiffuseUVs,
		BakeUVs,
		Indices,
		Count
	};
	int32 RecordOfFileGuid(const std::string& Guid, EListedReference Reference) const;
	mutable int32 LastListedRecords[static_cast<int32>(EListedReference::Count)] = {
		INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE, INDEX_NONE};
	// Guesses that did not hold so far; while they hold, the reader fetches
	// no registry memory ahead for these references.
	mutable int32 ListedGuessesMissed = 0;
	UWorld* World = nullptr;
	AQuarelViewerGameState* GameState = nullptr;
	FString ScenePath;
};

// Fills a dock's targets from a "Docking" attribute value: entries
// "<node GUID>:<16 numbers>" separated by ";", the numbers by ",", a matrix
// of the scene file row by row. Missing numbers read as 0, extra ones are
// ignored; an entry without numbers is skipped.
void AddDockingTargets(UQuarelActionDockComponent* Dock, const FString& Value);

// Resolves File against the scene at ScenePath and loads it through the
// database's texture cache (decoding it once); null for an empty name, a
// path that leaves the scene's folder or a file that does not decode.
UTexture2D* LoadOrGetTexture(const FString& ScenePath, const FString& File, UQuarelData* Database, bool bFirstFlag, bool bSecondFlag);
