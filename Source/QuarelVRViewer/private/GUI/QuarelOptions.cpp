/*
 * Runs the picking panel from its opening animation until it is hidden. Construction binds the
 * buttons, places the groups and starts the opening animation. The buttons lead to Close, which
 * plays the closing animation, and the end of that animation reaches AnimEnding, which hides the
 * panel. Destruction removes the same bindings that construction made.
 */
#include "GUI/QuarelOptions.h"

#include "Blueprint/WidgetBinding.h"
#include "Components/Button.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "GUI/QuarelList.h"

DEFINE_UCLASS(UQuarelOptions)
DEFINE_UFUNCTION(UQuarelOptions, ShowPlaceAction)
DEFINE_UFUNCTION(UQuarelOptions, OkButtonAction)
DEFINE_UFUNCTION(UQuarelOptions, CancelButtonAction)
DEFINE_UFUNCTION(UQuarelOptions, AnimEnding)
DEFINE_WIDGET_BINDING(UQuarelOptions, AnimationForScroll)
DEFINE_WIDGET_BINDING(UQuarelOptions, ReverseAnimationForScroll)
DEFINE_WIDGET_BINDING(UQuarelOptions, NameText)
DEFINE_WIDGET_BINDING(UQuarelOptions, OkButton)
DEFINE_WIDGET_BINDING(UQuarelOptions, CancelButton)
DEFINE_WIDGET_BINDING(UQuarelOptions, ShowAllButton)
DEFINE_WIDGET_BINDING(UQuarelOptions, GroupsListBox)

FWidgetAnimationDynamicEvent UQuarelOptions::ClosingEnded() const
{
	// The event is built afresh for binding and for unbinding; the two match because a dynamic
	// delegate compares by object and function name.
	FWidgetAnimationDynamicEvent Event;
	Event.BindUFunction(const_cast<UQuarelOptions*>(this), TEXT("AnimEnding"));
	return Event;
}

void UQuarelOptions::NativeConstruct()
{
	Super::NativeConstruct();
	if (ShowAllButton) ShowAllButton->OnClicked.AddDynamic(this, &UQuarelOptions::ShowPlaceAction);
	if (OkButton) OkButton->OnClicked.AddDynamic(this, &UQuarelOptions::OkButtonAction);
	if (CancelButton) CancelButton->OnClicked.AddDynamic(this, &UQuarelOptions::CancelButtonAction);
	// Bound to the closing animation only, so the end of the opening one does not hide the panel.
	BindToAnimationFinished(ReverseAnimationForScroll, ClosingEnded());
	// A group already placed moves to the end, so the order stays that of Groups.
	if (GroupsListBox)
	{
		for (UQuarelItemList* List : Groups) GroupsListBox->AddChild(List);
	}
	PlayAnimation(AnimationForScroll, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
}

void UQuarelOptions::NativeDestruct()
{
	Super::NativeDestruct();
	if (ShowAllButton) ShowAllButton->OnClicked.RemoveDynamic(this, &UQuarelOptions::ShowPlaceAction);
	if (OkButton) OkButton->OnClicked.RemoveDynamic(this, &UQuarelOptions::OkButtonAction);
	if (CancelButton) CancelButton->OnClicked.RemoveDynamic(this, &UQuarelOptions::CancelButtonAction);
	UnbindFromAnimationFinished(ReverseAnimationForScroll, ClosingEnded());
}

void UQuarelOptions::Close()
{
	// Without an animation no end event would arrive and the panel would stay up, so it is hidden
	// directly.
	if (!ReverseAnimationForScroll)
	{
		HideWidget();
		return;
	}
	PlayAnimation(ReverseAnimationForScroll, 0.0f, 1, EUMGSequencePlayMode::Forward, 1.0f);
}

void UQuarelOptions::ShowPlaceAction()
{
	Close();
}

void UQuarelOptions::OkButtonAction()
{
	Close();
}

void UQuarelOptions::CancelButtonAction()
{
	Close();
}

void UQuarelOptions::AnimEnding()
{
	// HideWidget picks the viewport or the VR pawn by the mode at this moment, not by the mode at
	// opening.
	HideWidget();
}
