/*
 * Checks two jobs of the scene manager: handing out clip slots to clipping nodes, and giving the
 * clip shader to marked parts of the node tree. The slot test follows one manager through filling,
 * freeing and reusing slots, so each step depends on the ones before it. The shader test marks
 * nodes through SetValue, hands the root to the manager and then reads each object's shader type.
 */
#include "Quarel3DObjectNode.h"
#include "QuarelClippingNode.h"
#include "QuarelViewerSceneManager.h"
#include "SceneWorld.h"

namespace
{
class SceneManager : public SceneWorld
{
protected:
	UQuarelViewerSceneManager* Manager = NewObject<UQuarelViewerSceneManager>(GetTransientPackage());
};

TEST_F(SceneManager, HandsOutEightClipSlotsAndReusesFreedOnes)
{
	TArray<AQuarelClippingNode*> Planes;
	for (int32 Index = 0; Index < 10; ++Index) Planes.Add(Spawn<AQuarelClippingNode>());
	for (int32 Index = 0; Index < 8; ++Index) EXPECT_EQ(Manager->RegisterClipNode(Planes[Index]), Index);
	EXPECT_EQ(Manager->RegisterClipNode(Planes[8]), INDEX_NONE);
	// A node that holds a slot keeps it.
	EXPECT_EQ(Manager->RegisterClipNode(Planes[5]), 5);

	Manager->UnregisterClipNode(Planes[3]);
	// This plane was refused no slot and holds none, so unregistering it must free nothing: slot 3
	// is the one given out next.
	Manager->UnregisterClipNode(Planes[9]);
	EXPECT_EQ(Manager->RegisterClipNode(Planes[8]), 3);
	EXPECT_EQ(Manager->RegisterClipNode(Planes[7]), 7);

	// The slot of a node that is gone is free again.
	Planes[1]->Destroy();
	EXPECT_EQ(Manager->RegisterClipNode(Planes[9]), 1);
	EXPECT_EQ(Manager->RegisterClipNode(nullptr), INDEX_NONE);
}

TEST_F(SceneManager, ClipShaderGoesToMarkedObjectsAndEverythingBelowThem)
{
	AQuarelTransformNode* Root = Spawn();
	AQuarel3DObjectNode* Marked = Spawn<AQuarel3DObjectNode>(Root);
	AQuarel3DObjectNode* BelowMarked = Spawn<AQuarel3DObjectNode>(Marked);
	AQuarelTransformNode* MarkedGroup = Spawn(Root);
	AQuarel3DObjectNode* InGroup = Spawn<AQuarel3DObjectNode>(MarkedGroup);
	// A plain transform node sits between the two objects, so the shader has to pass through nodes
	// that have no shader of their own.
	AQuarel3DObjectNode* DeepInGroup = Spawn<AQuarel3DObjectNode>(Spawn(InGroup));
	AQuarel3DObjectNode* Unmarked = Spawn<AQuarel3DObjectNode>(Root);
	AQuarel3DObjectNode* OtherGroup = Spawn<AQuarel3DObjectNode>(Unmarked);
	// An empty value still marks the node, and the key matches in either case. The same key with a
	// group name, as on OtherGroup, does not count as a mark.
	Marked->SetValue(TEXT(""), TEXT("clip"), TEXT(""));
	MarkedGroup->SetValue(TEXT("1"), TEXT("Clip"), TEXT(""));
	OtherGroup->SetValue(TEXT("1"), TEXT("clip"), TEXT("Some Group"));

	// The manager has no scene yet, so this call must leave the marked object alone.
	Manager->ApplyClipShaderToScene();
	EXPECT_EQ(Marked->GetShaderType(), EQuarelShaderType::Normal);

	Manager->SetTheScene(Root);
	Manager->ApplyClipShaderToScene();
	for (AQuarel3DObjectNode* Node : {Marked, BelowMarked, InGroup, DeepInGroup})
	{
		EXPECT_EQ(Node->GetShaderType(), EQuarelShaderType::Clipping) << *Node->GetName();
	}
	for (AQuarel3DObjectNode* Node : {Unmarked, OtherGroup})
	{
		EXPECT_EQ(Node->GetShaderType(), EQuarelShaderType::Normal) << *Node->GetName();
	}
}
}
