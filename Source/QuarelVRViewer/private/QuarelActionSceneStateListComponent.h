#pragma once

// Node action that lists named scene states on an options panel, one group
// list per scene-state group; clicking an entry applies its state. The
// panel is built once, as play begins, and shown on a click of the node.

#include "CoreMinimal.h"
#include "QuarelActionComponent.h"
#include "UObject/SubclassOf.h"

class AQuarelSceneState;
class UQuarelItem;
class UQuarelItemList;
class UQuarelOptions;

UCLASS()
class UQuarelActionSceneStateListComponent : public UQuarelActionComponent
{
	GENERATED_BODY(UQuarelActionSceneStateListComponent, UQuarelActionComponent)

public:
	UQuarelActionSceneStateListComponent();

	void BeginPlay() override;
	FInteractionPropagationResponse PropagateBeginInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateEndInteraction(FInteractionPropagationParamaters Params, TriggerChannel Channel) override;
	FInteractionPropagationResponse PropagateBeginOverlap(FInteractionPropagationParamaters Params) override;
	FInteractionPropagationResponse PropagateEndOverlap(FInteractionPropagationParamaters Params) override;

	// Applies the entry's scene state; the current scene-state position
	// stays. An entry of another panel applies nothing.
	UFUNCTION()
	void OnItemClicked(UQuarelItem* sender);

	const TArray<UQuarelItem*>& GetItems() const { return items; }
	const TArray<UQuarelItemList*>& GetGroups() const { return groups; }

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	UQuarelOptions* OptionsWidget = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSubclassOf<UQuarelOptions> OptionsClass;
	// The names of the scene states to list.
	UPROPERTY()
	TArray<FString> scenestateindeces;

private:
	// The group list of the state's group, made and added to the panel on
	// the group's first entry; null when its widget cannot be made.
	UQuarelItemList* FindOrAddGroupList(const AQuarelSceneState* State);
	// True when one of the listed names is the state's (any letter case).
	bool IsListed(const AQuarelSceneState* State) const;

	UPROPERTY()
	TSubclassOf<UQuarelItem> ObjectElementClass;
	UPROPERTY()
	TSubclassOf<UQuarelItemList> ListElementClass;
	UPROPERTY()
	TArray<UQuarelItem*> items;
	UPROPERTY()
	TArray<UQuarelItemList*> groups;
	TMap<FString, UQuarelItemList*> groupLists;
	TMap<UQuarelItem*, AQuarelSceneState*> itemSceneStates;
};
