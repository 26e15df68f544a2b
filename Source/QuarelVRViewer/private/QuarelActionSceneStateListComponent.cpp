/*
 * Builds a panel of scene states at the start of play and shows it when an interaction with the
 * node ends. BeginPlay walks the game state's list once, keeps the states named in
 * scenestateindeces, and puts an entry for each under the list of its group. A map from entry
 * widget to state links the two halves: BeginPlay fills it and OnItemClicked reads it. States
 * added to the game state afterwards do not appear on the panel.
 */
#include "QuarelActionSceneStateListComponent.h"

#include "Blueprint/UserWidget.h"
#include "GUI/QuarelItem.h"
#include "GUI/QuarelList.h"
#include "GUI/QuarelOptions.h"
#include "QuarelSceneState.h"
#include "QuarelViewerGameState.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(UQuarelActionSceneStateListComponent)
DEFINE_UFUNCTION(UQuarelActionSceneStateListComponent, OnItemClicked)

UQuarelActionSceneStateListComponent::UQuarelActionSceneStateListComponent()
{
	// The finders are function-local statics, so the assets are looked up when the first component
	// is constructed and the results are reused by later ones.
	static ConstructorHelpers::FClassFinder<UQuarelOptions> PanelClass(TEXT("/Game/QuarelGUI/QuarelOptionsUI"));
	static ConstructorHelpers::FClassFinder<UQuarelItem> ItemClass(TEXT("/Game/QuarelGUI/QuarelItemUI"));
	static ConstructorHelpers::FClassFinder<UQuarelItemList> ListClass(TEXT("/Game/QuarelGUI/QuarelListUI"));
	OptionsClass = PanelClass.Class;
	ObjectElementClass = ItemClass.Class;
	ListElementClass = ListClass.Class;
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(5);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel2;
}

// State must not be null; BeginPlay tests that before it calls this.
bool UQuarelActionSceneStateListComponent::IsListed(const AQuarelSceneState* State) const
{
	// FString equality ignores letter case; a state gets at most one entry.
	return scenestateindeces.Contains(State->timelineName);
}

UQuarelItemList* UQuarelActionSceneStateListComponent::FindOrAddGroupList(const AQuarelSceneState* State)
{
	// States with the same groupGuid share one list, and lists are created in the order their
	// groups are first met: states of groups A, B, A give two lists, the first with two entries.
	if (UQuarelItemList** Found = groupLists.Find(State->groupGuid)) return *Found;
	UQuarelItemList* List = Cast<UQuarelItemList>(UUserWidget::CreateWidgetOfClass(*ListElementClass, nullptr, GetWorld(), nullptr));
	if (!List) return nullptr;
	// Stored only once the widget exists, so after a failure the next state of the same group
	// tries again.
	groups.Add(List);
	groupLists.Add(State->groupGuid, List);
	// A group missing from the group map shows an empty name.
	if (AQuarelViewerGameState* GameState = GetViewerGameState()) List->ListName = GameState->SceneStateGroups.FindRef(State->groupGuid);
	OptionsWidget->AddList(List);
	return List;
}

void UQuarelActionSceneStateListComponent::BeginPlay()
{
	Super::BeginPlay();
	UClass* Class = *OptionsClass;
	// OptionsClass can be edited, so its type is checked before a widget is made from it. A panel
	// that already exists is kept and not filled a second time.
	if (!Class || !Class->IsChildOf(UQuarelOptions::StaticClass()) || OptionsWidget) return;
	OptionsWidget = Cast<UQuarelOptions>(UUserWidget::CreateWidgetOfClass(Class, nullptr, GetWorld(), nullptr));
	AQuarelViewerGameState* GameState = GetViewerGameState();
	if (!OptionsWidget || !GameState) return;
	for (AQuarelSceneState* State : GameState->scenestates)
	{
		if (!State || !IsListed(State)) continue;
		UQuarelItemList* List = FindOrAddGroupList(State);
		if (!List) continue;
		UQuarelItem* Item = Cast<UQuarelItem>(UUserWidget::CreateWidgetOfClass(*ObjectElementClass, nullptr, GetWorld(), nullptr));
		if (!Item) continue;
		Item->ItemText = State->timelineName;
		Item->Image = State->Image;
		Item->OnObjectClicked.AddDynamic(this, &UQuarelActionSceneStateListComponent::OnItemClicked);
		items.Add(Item);
		List->AddItem(Item);
		// The click handler receives only the entry widget, so this map is its way back to the
		// state.
		itemSceneStates.Add(Item, State);
	}
}

void UQuarelActionSceneStateListComponent::OnItemClicked(UQuarelItem* sender)
{
	// FindRef gives null for a widget that is not in the map, which the test then skips.
	if (AQuarelSceneState* State = itemSceneStates.FindRef(sender)) State->Apply();
}

FInteractionPropagationResponse UQuarelActionSceneStateListComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(false, false);
}

FInteractionPropagationResponse UQuarelActionSceneStateListComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	SetNodeHightlight(PassiveHighlightMode);
	// A panel already on screen is left alone, so repeated clicks do not show it twice.
	if (OptionsWidget && !OptionsWidget->IsInViewport()) OptionsWidget->ShowWidget();
	return Answer(false, false);
}

FInteractionPropagationResponse UQuarelActionSceneStateListComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(false, false);
}

FInteractionPropagationResponse UQuarelActionSceneStateListComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(false, false);
}
