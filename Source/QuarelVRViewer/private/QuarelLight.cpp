/*
 * Hands each joined node its own duplicate of one template light and rebuilds those duplicates
 * when the template changes. Joining and rebuilding both end in MakeNodeCopy, which passes the
 * duplicate to the node and records it in NodeLights.
 */
#include "QuarelLight.h"

#include "Components/LightComponent.h"
#include "QuarelLightSourceNode.h"
#include "UObject/UObjectGlobals.h"

void FQuarelLight::SetLight(ULightComponent* Template)
{
	TemplateLight = Template;
	UpdateLight();
}

ULightComponent* FQuarelLight::GetTemplateLight() const
{
	return TemplateLight.Get();
}

void FQuarelLight::UpdateLight()
{
	// Loops over a copy of the list, so that a change to LightNodes during the rebuild cannot
	// upset the iteration.
	const TArray<TWeakObjectPtr<AQuarelLightSourceNode>> Nodes = LightNodes;
	for (const TWeakObjectPtr<AQuarelLightSourceNode>& Entry : Nodes)
	{
		AQuarelLightSourceNode* Node = Entry.Get();
		if (!Node) continue;
		if (ULightComponent* Previous = NodeLights.FindRef(Entry).Get())
		{
			Previous->UnregisterComponent();
			Previous->DestroyComponent(false);
		}
		MakeNodeCopy(Node);
	}
}

void FQuarelLight::AddLightNode(AQuarelLightSourceNode* Node)
{
	if (!Node || LightNodes.Contains(Node)) return;
	LightNodes.Add(Node);
	MakeNodeCopy(Node);
}

bool FQuarelLight::RemoveLightNode(AQuarelLightSourceNode* Node)
{
	const int32 Index = LightNodes.Find(Node);
	if (Index == INDEX_NONE) return false;
	LightNodes.RemoveAt(Index);
	return true;
}

void FQuarelLight::MakeNodeCopy(AQuarelLightSourceNode* Node)
{
	ULightComponent* Template = TemplateLight.Get();
	ULightComponent* Copy = nullptr;
	const ELightComponentType Type = Template ? Template->GetLightType() : LightType_MAX;
	if (Type == LightType_Directional || Type == LightType_Point || Type == LightType_Spot)
	{
		Copy = DuplicateObject<ULightComponent>(Template, Node);
	}
	if (Copy)
	{
		// Spot copies carry the profile through the duplication alone.
		if (Type == LightType_Point) Copy->SetIESTexture(Template->IESTexture);
		// Set before SetNativeLight attaches the copy: attaching keeps the relative transform, so
		// this rotation then counts from the node's base component.
		Copy->SetRelativeRotation(Template->RelativeRotation);
		Node->SetNativeLight(Copy);
	}
	NodeLights.Add(Node, Copy);
}
