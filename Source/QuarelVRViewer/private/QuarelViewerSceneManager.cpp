#include "QuarelViewerSceneManager.h"

#include "Quarel3DObjectNode.h"
#include "QuarelClippingNode.h"
#include "QuarelTransformNode.h"

DEFINE_UCLASS(UQuarelViewerSceneManager)

UQuarelViewerSceneManager::UQuarelViewerSceneManager()
{
	ClipNodes.SetNum(NumClipSlots);
}

void UQuarelViewerSceneManager::SetTheScene(AQuarelTransformNode* Root)
{
	SceneRoot = Root;
}

AQuarelTransformNode* UQuarelViewerSceneManager::GetTheScene() const
{
	return SceneRoot.Get();
}

int32 UQuarelViewerSceneManager::RegisterClipNode(AQuarelClippingNode* Node)
{
	if (!Node) return INDEX_NONE;
	const TWeakObjectPtr<AQuarelClippingNode> Wanted(Node);
	const int32 Held = ClipNodes.Find(Wanted);
	if (Held != INDEX_NONE) return Held;
	const int32 Free = ClipNodes.IndexOfByPredicate([](const TWeakObjectPtr<AQuarelClippingNode>& Slot) { return !Slot.IsValid(); });
	if (Free != INDEX_NONE) ClipNodes[Free] = Wanted;
	return Free;
}

void UQuarelViewerSceneManager::UnregisterClipNode(AQuarelClippingNode* Node)
{
	// Weak pointers compare by identity, so a node that is being destroyed
	// still finds its slot.
	const TWeakObjectPtr<AQuarelClippingNode> Leaving(Node);
	for (TWeakObjectPtr<AQuarelClippingNode>& Slot : ClipNodes)
	{
		if (Slot == Leaving) Slot.Reset();
	}
}

void UQuarelViewerSceneManager::ApplyClipShaderToScene()
{
	if (AQuarelTransformNode* Root = SceneRoot.Get()) ApplyShaderToScene_Internal(Root, EQuarelShaderType::Clipping, TEXT("clip"), false);
}

void UQuarelViewerSceneManager::ApplyShaderToScene_Internal(
	AQuarelTransformNode* Node, EQuarelShaderType ShaderType, const FString& Key, bool bWholeSubtree)
{
	if (!Node) return;
	bool bApply = true;
	if (!Key.IsEmpty() && !bWholeSubtree)
	{
		FString Value;
		bApply = Node->GetValue(Value, Key, FString());
	}
	if (bApply)
	{
		if (AQuarel3DObjectNode* Object = Cast<AQuarel3DObjectNode>(Node)) Object->SetShaderType(ShaderType);
	}
	for (int32 Index = 0; Index < Node->GetNumOfChildren(); ++Index)
	{
		ApplyShaderToScene_Internal(Node->GetChildAt(Index), ShaderType, Key, bApply);
	}
}
