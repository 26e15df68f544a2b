#pragma once

// A widget class whose initialisation makes a widget of that class again,
// directly or through the widgets it makes, would be built without end.
// Such a widget is refused where it would be made: one line on standard
// error names the chain, and the rest of the layout builds. The same class
// made again once its initialisation is over (a panel of panels built by
// code) is no loop and is made.

#include "CoreUObject.h"

class UUserWidget;

namespace StandIn
{
// Widget is being initialised while the scope lives; nested scopes form the chain.
class FWidgetInitialisation
{
public:
	explicit FWidgetInitialisation(const UUserWidget* Widget);
	~FWidgetInitialisation();
	FWidgetInitialisation(const FWidgetInitialisation&) = delete;
	FWidgetInitialisation& operator=(const FWidgetInitialisation&) = delete;
};

// True (after the line) when a widget of Class made now would be made
// inside the initialisation of a widget of Class; ElementName names it.
bool RefuseSelfNesting(const UClass* Class, FName ElementName);
}
