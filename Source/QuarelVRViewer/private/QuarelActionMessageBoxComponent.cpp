/*
 * Makes a panel widget when play begins, hands it the title and text, and shows it when a click on
 * the node ends. The begin and the overlaps only change the highlight.
 */
#include "QuarelActionMessageBoxComponent.h"

#include "Blueprint/UserWidget.h"
#include "GUI/QuarelMessageBox.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(UQuarelActionMessageBoxComponent)

UQuarelActionMessageBoxComponent::UQuarelActionMessageBoxComponent()
{
	static ConstructorHelpers::FClassFinder<UQuarelMessageBox> PanelClass(TEXT("/Game/QuarelGUI/QuarelMessageBoxUI"));
	MBoxClass = PanelClass.Class;
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

void UQuarelActionMessageBoxComponent::BeginPlay()
{
	Super::BeginPlay();
	UClass* Class = *MBoxClass;
	// Without a usable panel class the action stays without a widget, and a click then only
	// restores the passive highlight. The MBoxWidget test keeps a repeated start of play from
	// making a second panel.
	if (!Class || !Class->IsChildOf(UQuarelMessageBox::StaticClass()) || MBoxWidget) return;
	MBoxWidget = Cast<UQuarelMessageBox>(UUserWidget::CreateWidgetOfClass(Class, nullptr, GetWorld(), nullptr));
	if (!MBoxWidget) return;
	// Title and text are handed over only here, so they must be set before play begins.
	MBoxWidget->Title = MessageTitle;
	MBoxWidget->Text = MessageText;
}

FInteractionPropagationResponse UQuarelActionMessageBoxComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionMessageBoxComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	SetNodeHightlight(PassiveHighlightMode);
	// On the VR pawn's in-world widget the panel is not in the viewport, so
	// every click shows it again.
	if (MBoxWidget && !MBoxWidget->IsInViewport()) MBoxWidget->ShowWidget();
	return Answer(true, true);
}

FInteractionPropagationResponse UQuarelActionMessageBoxComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(true, true);
}

FInteractionPropagationResponse UQuarelActionMessageBoxComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(true, true);
}
