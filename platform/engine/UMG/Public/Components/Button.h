#pragma once

// UButton: a clickable element. A click broadcasts OnClicked.

#include "Components/Widget.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonClickedEvent);

UCLASS()
class UButton : public UWidget
{
	GENERATED_BODY(UButton, UWidget)

public:
	UPROPERTY(BlueprintAssignable)
	FOnButtonClickedEvent OnClicked;
};
