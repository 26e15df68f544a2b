#pragma once

// What a scene load could not take, kept with the scene database: the
// scene file's own problem, and every part of the scene that was left out,
// counted by reason. The viewer writes no log; its summaries show this.

#include "CoreMinimal.h"
#include "QuarelSceneFile.h"

enum class EQuarelLeftOut : uint8
{
	// Nodes, each with its whole subtree.
	NodeParentListedLater,
	NodeParentUnknown,
	NodeParentNotANode,
	NodeParentLeftOut,
	NodeTransformUnknown,
	// Meshes without data: the node stays, without a mesh.
	MeshWithoutDiffuseChannel,
	MeshMissingTable,
	MeshBadIndex,
	// Materials and textures that could not be built.
	MaterialNotBuilt,
	TextureNotLoaded,
	// Values that are not finite as floats (lengths after the unit scale;
	// those of transforms, keys and vertices past what the world's queries
	// take): the transform, key, light or camera is not used, the world scale is 1.
	// A light or VR camera node placed past that bound keeps its node without it.
	ValueTransform,
	// A vertex table with a value not finite, or past what the world's
	// queries take once scaled: the meshes drawn with it are left out.
	ValueVertices,
	// Normals and texture coordinates: the table is kept, with such a
	// normal packed as 0 and such a pair of coordinates as (0, 0).
	ValueNormals,
	ValueTextureCoordinates,
	ValueKeyFrame,
	ValueLight,
	ValueCamera,
	ValueWorldScale,
	// GUIDs and names that name nothing of their kind: the part stays
	// without its material, the node without its light, the action or the
	// track does nothing.
	ReferenceMaterial,
	ReferenceLight,
	ReferenceSceneState,
	ReferenceTrack,
	ReferenceActionTarget,
	Count
};

struct FQuarelLoadReport
{
	// The path the reader was given; empty when no scene was read.
	FString SceneFile;
	EQuarelSceneFileProblem Problem = EQuarelSceneFileProblem::None;
	int32 LeftOut[static_cast<int32>(EQuarelLeftOut::Count)] = {};
	// The summary's groups of reasons: nodes, meshes, materials, textures,
	// values, names of nothing.
	static constexpr int32 GroupCount = 6;
	// Per group; for the names of nothing, per reason (kind of name).
	static constexpr int32 MaxNamed = 10;
	// The first few of each group, in load order, by what names them (a GUID, a file, a key).
	TArray<FString> Named[GroupCount];
	// How many of Named are of each reason.
	int32 NamedOfReason[static_cast<int32>(EQuarelLeftOut::Count)] = {};
	// Nodes placed in full whose world matrix has a shear (a turned node below
	// an unevenly scaled parent): no scale-rotation-translation holds it, so
	// the node is drawn and traced by the matrix itself.
	int32 ShearedNodes = 0;

	void Count(EQuarelLeftOut Reason, const FString& Name = FString());
	int32 Num(EQuarelLeftOut Reason) const { return LeftOut[static_cast<int32>(Reason)]; }
	bool FileFailed() const { return !SceneFile.IsEmpty() && Problem != EQuarelSceneFileProblem::None; }

	// "nodes left out: 3 (parent unknown 1, parent left out 2)" and the like,
	// one line per group, each starting with Indent; with bNames, a group
	// with named parts is followed by a line naming up to MaxNamed of them.
	// Sheared nodes get a line of their own when there are any.
	FString Describe(const FString& Indent, bool bNames = false) const;
};

// The words for a reason, e.g. "parent listed after the node".
const TCHAR* QuarelLeftOutName(EQuarelLeftOut Reason);
