#pragma once

// UWidgetTree: the widgets of one user widget. Its root is the layout's
// overlay, which holds the layout's top-level elements; ConstructWidget
// makes further widgets for the user widget (its outer) to place.

#include "Components/Overlay.h"

UCLASS()
class UWidgetTree : public UObject
{
	GENERATED_BODY(UWidgetTree, UObject)

public:
	// A new widget of WidgetClass (which must derive from T), owned by the
	// tree's user widget; a user widget is initialised. Null for a class
	// that is not a T, and for a user widget class whose initialisation is
	// under way (it would contain itself without end).
	template <typename T = UWidget>
	T* ConstructWidget(UClass* WidgetClass = T::StaticClass(), FName WidgetName = NAME_None)
	{
		return Cast<T>(ConstructWidgetOfClass(WidgetClass, WidgetName, T::StaticClass()));
	}

	UPROPERTY()
	UWidget* RootWidget = nullptr;

private:
	UWidget* ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName, UClass* Required);
};
