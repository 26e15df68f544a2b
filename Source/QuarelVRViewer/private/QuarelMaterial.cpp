#include "QuarelMaterial.h"

#include "Quarel3DObjectNode.h"
#include "QuarelBasicMaterial.h"

void FQuarelMaterial::Add3DObjectUsingThisMaterial(AQuarel3DObjectNode* Node)
{
	if (!Node || UsingNodes.Contains(Node)) return;
	UsingNodes.Add(Node);
	Node->SetBasicMaterial(0, BasicMaterial.Get());
}

void FQuarelMaterial::Remove3DObjectUsingThisMaterial(AQuarel3DObjectNode* Node)
{
	UsingNodes.Remove(Node);
}

bool FQuarelMaterial::IsUsedBy(AQuarel3DObjectNode* Node) const
{
	return Node && UsingNodes.Contains(Node);
}

void FQuarelMaterial::SetBasicMaterial(UQuarelBasicMaterial* Instance)
{
	UQuarelBasicMaterial* Replaced = BasicMaterial.Get();
	BasicMaterial = Instance;
	// Copies of the lists: a node or instance may change them while it takes the new instance.
	const TArray<TWeakObjectPtr<AQuarel3DObjectNode>> Users = UsingNodes.Array();
	for (const TWeakObjectPtr<AQuarel3DObjectNode>& User : Users)
	{
		if (AQuarel3DObjectNode* Node = User.Get()) Node->SetBasicMaterial(0, Instance);
	}
	UpdateAttachedMaterials();
	// Made for this material alone and now shown nowhere: scene states and
	// timelines that change the kind of material make a new instance each time.
	if (Replaced && Replaced != Instance) Replaced->MarkPendingKill();
}

UQuarelBasicMaterial* FQuarelMaterial::GetBasicMaterial() const
{
	return BasicMaterial.Get();
}

void FQuarelMaterial::UpdateAttachedMaterials()
{
	UQuarelBasicMaterial* Instance = BasicMaterial.Get();
	const TArray<TWeakObjectPtr<UQuarelBasicMaterial>> Attached = AttachedMaterials;
	for (const TWeakObjectPtr<UQuarelBasicMaterial>& Entry : Attached)
	{
		if (UQuarelBasicMaterial* Copy = Entry.Get()) Copy->CopyBasicMaterial(Instance);
	}
}

void FQuarelMaterial::AttachBasicMaterial(UQuarelBasicMaterial* Instance)
{
	AttachedMaterials.Add(Instance);
}

void FQuarelMaterial::RemovedAttachedBasicMaterial(UQuarelBasicMaterial* Instance)
{
	const TWeakObjectPtr<UQuarelBasicMaterial> Removed(Instance);
	AttachedMaterials.RemoveAll([&Removed](const TWeakObjectPtr<UQuarelBasicMaterial>& Entry) { return Entry == Removed; });
}

FString FQuarelMaterial::MapNewShaderToMaterial(FString Name, EQuarelShaderType Type)
{
	int32 Underscore = INDEX_NONE;
	FString Base = Name.FindChar(TEXT('_'), Underscore) ? Name.Left(Underscore) : Name;
	if (Type == EQuarelShaderType::Clipping) Base += TEXT("_Clipping");
	return Base;
}
