#pragma once

// UWidget: one element of a widget layout. Elements of a widget blueprint
// are made with their user widget (outer: the user widget, name: the
// element's name in the layout).

#include "CoreUObject.h"

class UUserWidget;

UCLASS()
class UWidget : public UObject
{
	GENERATED_BODY(UWidget, UObject)

public:
	// The user widget whose layout holds this element (null for a user
	// widget that is not inside another).
	UUserWidget* GetOwningUserWidget() const;
};
