#pragma once

// UButton: a clickable element with a style. A click broadcasts OnClicked.

#include "Components/Widget.h"
#include "Styling/SlateTypes.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonClickedEvent);

UCLASS()
class UButton : public UWidget
{
	GENERATED_BODY(UButton, UWidget)

public:
	UPROPERTY(BlueprintAssignable)
	FOnButtonClickedEvent OnClicked;

	void SetStyle(const FButtonStyle& InStyle) { WidgetStyle = InStyle; }
	FButtonStyle WidgetStyle;
};
