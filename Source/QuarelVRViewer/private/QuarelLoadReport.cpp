/*
 * Tallies what a scene load had to leave out and turns the tallies into indented text. Count adds
 * to a counter per reason and may keep the item's name under the reason's group; Describe later
 * walks the same Groups table, summing each group's reasons and listing the kept names. Both rely
 * on a group's reasons standing side by side in EQuarelLeftOut.
 */
#include "QuarelLoadReport.h"

namespace
{
struct FGroup
{
	const TCHAR* Title;
	EQuarelLeftOut First;
	EQuarelLeftOut Last;
};
// First and Last are inclusive, so a reason added to the enum between them joins the group by
// itself, while one outside every range is counted but neither named nor described. A group of one
// reason has it as both ends.
const FGroup Groups[FQuarelLoadReport::GroupCount] = {
	{TEXT("nodes left out"), EQuarelLeftOut::NodeParentListedLater, EQuarelLeftOut::NodeTransformUnknown},
	{TEXT("meshes without data"), EQuarelLeftOut::MeshWithoutDiffuseChannel, EQuarelLeftOut::MeshBadIndex},
	{TEXT("materials not built"), EQuarelLeftOut::MaterialNotBuilt, EQuarelLeftOut::MaterialNotBuilt},
	{TEXT("textures not built"), EQuarelLeftOut::TextureNotLoaded, EQuarelLeftOut::TextureNotLoaded},
	{TEXT("values not finite"), EQuarelLeftOut::ValueTransform, EQuarelLeftOut::ValueWorldScale},
	{TEXT("names of nothing"), EQuarelLeftOut::ReferenceMaterial, EQuarelLeftOut::ReferenceActionTarget},
};
// The names of nothing are named up to MaxNamed of each kind, the other groups up to MaxNamed in all.
constexpr int32 NamesOfNothingGroup = FQuarelLoadReport::GroupCount - 1;

int32 GroupOf(EQuarelLeftOut Reason)
{
	for (int32 Group = 0; Group < FQuarelLoadReport::GroupCount; ++Group)
	{
		if (Reason >= Groups[Group].First && Reason <= Groups[Group].Last) return Group;
	}
	return INDEX_NONE;
}
}

const TCHAR* QuarelLeftOutName(EQuarelLeftOut Reason)
{
	switch (Reason)
	{
	case EQuarelLeftOut::NodeParentListedLater:
		return TEXT("parent listed after the node");
	case EQuarelLeftOut::NodeParentUnknown:
		return TEXT("parent unknown");
	case EQuarelLeftOut::NodeParentNotANode:
		return TEXT("parent not a placed transform node");
	case EQuarelLeftOut::NodeParentLeftOut:
		return TEXT("parent left out");
	case EQuarelLeftOut::NodeTransformUnknown:
		return TEXT("transform unknown");
	case EQuarelLeftOut::MeshWithoutDiffuseChannel:
		return TEXT("no diffuse channel");
	case EQuarelLeftOut::MeshMissingTable:
		return TEXT("missing table");
	case EQuarelLeftOut::MeshBadIndex:
		return TEXT("bad index or short table");
	case EQuarelLeftOut::MaterialNotBuilt:
		return TEXT("no base material");
	case EQuarelLeftOut::TextureNotLoaded:
		return TEXT("file not loaded");
	case EQuarelLeftOut::ValueTransform:
		return TEXT("transform");
	case EQuarelLeftOut::ValueVertices:
		return TEXT("vertices");
	case EQuarelLeftOut::ValueNormals:
		return TEXT("normals");
	case EQuarelLeftOut::ValueTextureCoordinates:
		return TEXT("texture coordinates");
	case EQuarelLeftOut::ValueKeyFrame:
		return TEXT("key frame");
	case EQuarelLeftOut::ValueLight:
		return TEXT("light");
	case EQuarelLeftOut::ValueCamera:
		return TEXT("camera");
	case EQuarelLeftOut::ValueWorldScale:
		return TEXT("world scale");
	case EQuarelLeftOut::ReferenceMaterial:
		return TEXT("material");
	case EQuarelLeftOut::ReferenceLight:
		return TEXT("light");
	case EQuarelLeftOut::ReferenceSceneState:
		return TEXT("scene state");
	case EQuarelLeftOut::ReferenceTrack:
		return TEXT("track");
	case EQuarelLeftOut::ReferenceActionTarget:
		return TEXT("action target");
	case EQuarelLeftOut::Count:
		break;
	}
	return TEXT("other");
}

void FQuarelLoadReport::Count(EQuarelLeftOut Reason, const FString& Name)
{
	// Counted before the name is looked at, so nameless items and those past the limit still show
	// in the totals.
	++LeftOut[static_cast<int32>(Reason)];
	const int32 Group = GroupOf(Reason);
	if (Name.IsEmpty() || Group == INDEX_NONE) return;
	int32& NamedSoFar = NamedOfReason[static_cast<int32>(Reason)];
	// With one limit per kind, many unknown materials cannot crowd out the name of an unknown
	// track; elsewhere the first names to arrive fill the group's list.
	const bool bRoom = Group == NamesOfNothingGroup ? NamedSoFar < MaxNamed : Named[Group].Num() < MaxNamed;
	if (!bRoom) return;
	Named[Group].Add(Name);
	++NamedSoFar;
}

FString FQuarelLoadReport::Describe(const FString& Indent, bool bNames) const
{
	FString Text;
	for (int32 GroupIndex = 0; GroupIndex < GroupCount; ++GroupIndex)
	{
		const FGroup& Group = Groups[GroupIndex];
		const TArray<FString>& Names = Named[GroupIndex];
		int32 Total = 0;
		FString Reasons;
		for (int32 Reason = static_cast<int32>(Group.First); Reason <= static_cast<int32>(Group.Last); ++Reason)
		{
			if (LeftOut[Reason] == 0) continue;
			Total += LeftOut[Reason];
			if (!Reasons.IsEmpty()) Reasons += TEXT(", ");
			Reasons += FString::Printf(TEXT("%ls %d"), QuarelLeftOutName(static_cast<EQuarelLeftOut>(Reason)), LeftOut[Reason]);
		}
		// Written even for a total of zero, as in "nodes left out: 0"; three unbuilt materials
		// give "materials not built: 3 (no base material 3)".
		Text += Indent + FString::Printf(TEXT("%ls: %d"), Group.Title, Total);
		if (Total > 0) Text += TEXT(" (") + Reasons + TEXT(")");
		Text += TEXT("\n");
		if (!bNames || Names.Num() == 0) continue;
		Text += Indent + Indent + TEXT("named: ") + FString::Join(Names, TEXT(", "));
		// The remainder covers names past the limit and items counted without one: 12 counted with
		// 10 names kept ends in "and 2 more".
		if (Total > Names.Num()) Text += FString::Printf(TEXT(" and %d more"), Total - Names.Num());
		Text += TEXT("\n");
	}
	// Kept apart from the groups' totals and, unlike their lines, left out when zero.
	if (ShearedNodes > 0) Text += Indent + FString::Printf(TEXT("nodes with a sheared world matrix: %d\n"), ShearedNodes);
	return Text;
}
