// What the scene file names by GUID or name and that names nothing of its
// kind once the whole document is built: actions' scene states and
// sequences, and the tracks of every timeline. Each is counted and named in
// the load summary; the action or the track then does nothing, as before.

#include "QuarelProtobufReader.h"

#include "QuarelActionPlaySequenceComponent.h"
#include "QuarelActionSceneStateComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelData.h"
#include "QuarelSceneState.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"

namespace
{
bool NamesKind(UQuarelData* Database, const FString& Guid, EQuarelEntityType::Type Kind)
{
	FQuarelEntity* Entity = Database->GetQuarelEntity(Guid);
	return Entity && !Entity->IsUObject() && Entity->GetEntityType() == Kind;
}

bool NamesNode(UQuarelData* Database, const FString& Guid)
{
	FQuarelEntity* Entity = Database->GetQuarelEntity(Guid);
	return Entity && Entity->IsUObject() && Cast<AQuarelTransformNode>(Entity->GetUObject());
}

// The timeline as the summary names it: a sequence or scene state by its GUID, else its name.
FString TimelineName(const AQuarelAnimationManager& Timeline, const AQuarelViewerGameState& State)
{
	if (&Timeline == State.theMainAnimationManager) return TEXT("the main timeline");
	if (const auto* SceneState = Cast<AQuarelSceneState>(&Timeline))
	{
		return TEXT("scene state ") + (SceneState->stateGuid.IsEmpty() ? SceneState->timelineName : SceneState->stateGuid);
	}
	return TEXT("sequence ") + (Timeline.sequenceGuid.IsEmpty() ? Timeline.timelineName : Timeline.sequenceGuid);
}
}

void QuarelProtobufReader::CountNamesOfNothing()
{
	UQuarelData* Database = GetDatabase();
	for (const UQuarelActionSceneStateComponent* Action : SceneStateActions)
	{
		if (!IsValid(Action)) continue;
		const bool bFound = Action->bByIndex ? GameState->scenestates.IsValidIndex(Action->Index) && GameState->scenestates[Action->Index]
											 : Action->FindSceneStateByGuidOrName(GameState->scenestates) != nullptr;
		if (bFound) continue;
		// The file counts its states from 0, after the initial one.
		const bool bByGuid = !Action->GUID.IsEmpty() && Action->GUID != TEXT("00000000-0000-0000-0000-000000000000");
		const FString Named = Action->bByIndex ? FString::Printf(TEXT("scene state at index %d"), Action->Index - 1)
			: bByGuid                          ? TEXT("scene state ") + Action->GUID
											   : TEXT("scene state \"") + Action->Name + TEXT("\"");
		CountLeftOut(EQuarelLeftOut::ReferenceSceneState, Named);
	}
	for (const UQuarelActionPlaySequenceComponent* Action : SequenceActions)
	{
		if (!IsValid(Action) || UQuarelActionPlaySequenceComponent::FindSequence(GameState->sequences, Action->SequenceGUID, Action->SequenceName))
			continue;
		CountLeftOut(EQuarelLeftOut::ReferenceActionTarget, TEXT("sequence ") + Action->SequenceName);
	}

	TArray<const AQuarelAnimationManager*> Timelines;
	if (GameState->theMainAnimationManager) Timelines.Add(GameState->theMainAnimationManager);
	for (const AQuarelSceneState* State : GameState->scenestates) Timelines.Add(State);
	for (const AQuarelAnimationManager* Sequence : GameState->sequences) Timelines.Add(Sequence);
	for (const AQuarelAnimationManager* Timeline : Timelines)
	{
		if (!Timeline) continue;
		// Transforms, materials and lights by their own GUIDs; hide and show by the node's.
		auto Check = [&](const TSet<FString>& Ids, const TCHAR* Kind, auto&& Names) {
			for (const FString& Guid : Ids)
			{
				if (Names(Guid)) continue;
				CountLeftOut(
					EQuarelLeftOut::ReferenceTrack, FString::Printf(TEXT("%ls track %ls of %ls"), Kind, *Guid, *TimelineName(*Timeline, *GameState)));
			}
		};
		Check(Timeline->transformIds, TEXT("transform"),
			[&](const FString& Guid) { return NamesKind(Database, Guid, EQuarelEntityType::TransformEntity); });
		Check(Timeline->materialIds, TEXT("material"),
			[&](const FString& Guid) { return NamesKind(Database, Guid, EQuarelEntityType::MaterialEntity); });
		Check(Timeline->lightIds, TEXT("light"), [&](const FString& Guid) { return NamesKind(Database, Guid, EQuarelEntityType::LightEntity); });
		Check(Timeline->visibilityIds, TEXT("hide/show"), [&](const FString& Guid) { return NamesNode(Database, Guid); });
	}
}
