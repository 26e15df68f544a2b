/*
 * Checks how one light definition is shared by several light source nodes. The definition holds a
 * template component, and each live node that joins gets its own copy of it, attached below the
 * node's base. Setting another template replaces the copies of the nodes still joined, while a
 * node that has left keeps what it had. The tests therefore depend on the order of setting a
 * template, joining and leaving.
 */
#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "MeshWorld.h"
#include "QuarelLight.h"
#include "QuarelLightSourceNode.h"
#include "Textures/TextureLightProfile.h"

namespace
{
class SharedLights : public MeshWorld
{
protected:
	TSharedPtr<FQuarelLight> Light = MakeShared<FQuarelLight>();

	// The template lives in the transient package and belongs to no actor. Its fields are set
	// directly, before any copy is made from it.
	template <typename LightType = UPointLightComponent>
	static LightType* MakeTemplate(float Intensity, const FRotator& Rotation = FRotator(0.0f, 0.0f, 0.0f))
	{
		LightType* Template = NewObject<LightType>(GetTransientPackage());
		Template->Intensity = Intensity;
		Template->RelativeRotation = Rotation;
		return Template;
	}

	// Joining goes through the node, which adds itself to the definition's list. With a template
	// already set, the node has its copy when this returns.
	AQuarelLightSourceNode* JoinNewNode()
	{
		AQuarelLightSourceNode* Node = Spawn<AQuarelLightSourceNode>();
		Node->SetLight(Light);
		return Node;
	}
};

TEST_F(SharedLights, TemplateWithoutNodesCreatesNothing)
{
	UPointLightComponent* Template = MakeTemplate(3.0f);
	Light->SetLight(Template);
	EXPECT_EQ(Light->GetTemplateLight(), Template);
	EXPECT_EQ(Light->LightNodes.Num(), 0);
	EXPECT_EQ(Light->NodeLights.Num(), 0);
	// The template is not moved into a node or an actor; it stays where it was created.
	EXPECT_EQ(Template->GetOuter(), GetTransientPackage());
}

TEST_F(SharedLights, EachNodeGetsItsOwnAttachedCopy)
{
	Light->SetLight(MakeTemplate(3.0f, FRotator(-45.0f, 30.0f, 0.0f)));
	AQuarelLightSourceNode* Nodes[] = {JoinNewNode(), JoinNewNode(), JoinNewNode()};
	// A set drops duplicates, so a final count of 3 proves that no two nodes share a copy.
	TSet<ULightComponent*> Copies;
	for (AQuarelLightSourceNode* Node : Nodes)
	{
		ULightComponent* Copy = Node->theLight;
		ASSERT_NE(Copy, nullptr);
		EXPECT_NE(Copy, Light->GetTemplateLight());
		EXPECT_EQ(Copy->GetOwner(), Node);
		EXPECT_EQ(Copy->GetAttachParent(), Node->GetBaseComponent());
		EXPECT_TRUE(Copy->IsRegistered());
		EXPECT_EQ(Copy->Intensity, 3.0f);
		EXPECT_TRUE(Copy->RelativeRotation.Equals(FRotator(-45.0f, 30.0f, 0.0f), 1e-3f));
		EXPECT_EQ(Light->NodeLights.FindRef(Node).Get(), Copy);
		EXPECT_EQ(Node->GetLightComponent(), Light);
		Copies.Add(Copy);
	}
	EXPECT_EQ(Copies.Num(), 3);
	ASSERT_EQ(Light->LightNodes.Num(), 3);
	EXPECT_EQ(Light->LightNodes[1].Get(), Nodes[1]);
}

TEST_F(SharedLights, JoiningTwiceKeepsOneEntryAndOneCopy)
{
	Light->SetLight(MakeTemplate(1.0f));
	AQuarelLightSourceNode* Node = JoinNewNode();
	ULightComponent* Copy = Node->theLight;
	// A repeated direct add changes nothing. Calling the node's SetLight again behaves differently
	// and makes a new copy.
	Light->AddLightNode(Node);
	EXPECT_EQ(Light->LightNodes.Num(), 1);
	EXPECT_EQ(Node->theLight, Copy);

	AQuarelLightSourceNode* Stranger = Spawn<AQuarelLightSourceNode>();
	EXPECT_FALSE(Light->RemoveLightNode(Stranger));
	EXPECT_EQ(Light->LightNodes.Num(), 1);
}

TEST_F(SharedLights, NewTemplateReplacesEveryCopy)
{
	Light->SetLight(MakeTemplate(1.0f));
	AQuarelLightSourceNode* First = JoinNewNode();
	AQuarelLightSourceNode* Second = JoinNewNode();
	ULightComponent* OldFirst = First->theLight;
	ULightComponent* OldSecond = Second->theLight;

	// The new template is of another class, and the copies must follow it: point lights give way
	// to spot lights.
	Light->SetLight(MakeTemplate<USpotLightComponent>(9.0f, FRotator(0.0f, 90.0f, 0.0f)));
	for (ULightComponent* Old : {OldFirst, OldSecond})
	{
		EXPECT_FALSE(Old->IsRegistered());
		// A destroyed component is only marked until garbage collection runs, so the old pointers
		// can still be read here.
		EXPECT_TRUE(Old->IsPendingKill());
	}
	for (AQuarelLightSourceNode* Node : {First, Second})
	{
		ASSERT_NE(Node->theLight, nullptr);
		EXPECT_NE(Cast<USpotLightComponent>(Node->theLight), nullptr);
		EXPECT_EQ(Node->theLight->Intensity, 9.0f);
		EXPECT_TRUE(Node->theLight->RelativeRotation.Equals(FRotator(0.0f, 90.0f, 0.0f), 1e-3f));
		EXPECT_EQ(Node->theLight->GetAttachParent(), Node->GetBaseComponent());
	}
}

TEST_F(SharedLights, DestroyedNodesAreSkipped)
{
	Light->SetLight(MakeTemplate(1.0f));
	AQuarelLightSourceNode* Gone = JoinNewNode();
	AQuarelLightSourceNode* Kept = JoinNewNode();
	// The destroyed node keeps its place in the list, so applying the next template has to pass
	// over it and still reach the second node.
	Gone->Destroy();
	Light->SetLight(MakeTemplate<UDirectionalLightComponent>(2.0f));
	EXPECT_EQ(Light->LightNodes.Num(), 2) << "a destroyed node stays listed";
	EXPECT_NE(Cast<UDirectionalLightComponent>(Kept->theLight), nullptr);
}

TEST_F(SharedLights, PointCopiesCarryTheLightProfile)
{
	UPointLightComponent* Template = MakeTemplate(1.0f);
	UTextureLightProfile* Profile = NewObject<UTextureLightProfile>(GetTransientPackage());
	Template->SetIESTexture(Profile);
	Light->SetLight(Template);
	EXPECT_EQ(JoinNewNode()->theLight->IESTexture, Profile);

	// A spot light component derives from the point light component, so its copy must carry the
	// profile as well.
	USpotLightComponent* Spot = MakeTemplate<USpotLightComponent>(1.0f);
	Spot->SetIESTexture(Profile);
	Light->SetLight(Spot);
	EXPECT_EQ(JoinNewNode()->theLight->IESTexture, Profile);
}

TEST_F(SharedLights, RejoiningGivesANewCopyAndKeepsTheOldOneAttached)
{
	Light->SetLight(MakeTemplate(1.0f));
	AQuarelLightSourceNode* Node = JoinNewNode();
	ULightComponent* Previous = Node->theLight;
	// Setting the same definition again keeps a single list entry but makes a second copy. The
	// earlier one stays registered and attached, so the node then carries two light components.
	Node->SetLight(Light);
	EXPECT_EQ(Light->LightNodes.Num(), 1);
	EXPECT_NE(Node->theLight, Previous);
	EXPECT_TRUE(Previous->IsRegistered());
	EXPECT_EQ(Previous->GetAttachParent(), Node->GetBaseComponent());
}

TEST_F(SharedLights, LeavingADefinitionKeepsTheCopy)
{
	Light->SetLight(MakeTemplate(1.0f));
	AQuarelLightSourceNode* Node = JoinNewNode();
	ULightComponent* Copy = Node->theLight;
	Node->SetLight(nullptr);
	EXPECT_FALSE(Node->GetLightComponent());
	EXPECT_EQ(Light->LightNodes.Num(), 0);
	EXPECT_EQ(Node->theLight, Copy);
	// The node is no longer listed, so a new template neither replaces nor destroys the copy it
	// kept.
	Light->SetLight(MakeTemplate(5.0f));
	EXPECT_EQ(Node->theLight, Copy);
	EXPECT_FALSE(Copy->IsPendingKill());
}

TEST_F(SharedLights, ForeignComponentIsMovedUnderTheNode)
{
	AActor* Other = Spawn();
	UPointLightComponent* Foreign = NewObject<UPointLightComponent>(Other, TEXT("Borrowed"));
	AQuarelLightSourceNode* Node = Spawn<AQuarelLightSourceNode>();
	// The component starts out inside another actor under another name. Taking it over changes its
	// outer, and with it its owner, renames it to "LightComponent" and attaches it below the base.
	Node->SetNativeLight(Foreign);
	EXPECT_EQ(Node->theLight, Foreign);
	EXPECT_EQ(Foreign->GetOuter(), Node);
	EXPECT_EQ(Foreign->GetOwner(), Node);
	EXPECT_EQ(Foreign->GetName(), FString(TEXT("LightComponent")));
	EXPECT_TRUE(Foreign->IsRegistered());
	EXPECT_EQ(Foreign->GetAttachParent(), Node->GetBaseComponent());
}

TEST_F(SharedLights, NoTemplateGivesNoCopy)
{
	AQuarelLightSourceNode* Node = JoinNewNode();
	EXPECT_EQ(Node->theLight, nullptr);
	// The count is checked first because FindRef also returns an empty value for a missing key.
	// Together the two checks show that the node has an entry whose light is null.
	ASSERT_EQ(Light->NodeLights.Num(), 1);
	EXPECT_EQ(Light->NodeLights.FindRef(Node).Get(), nullptr);
}
}
