/*
 * Keeps a per-thread stack of the widget classes being initialised and searches it to stop a class
 * from building itself without end.
 */
#include "WidgetNesting.h"

#include "Blueprint/UserWidget.h"

#include <cstdio>

namespace
{
// The classes of the widgets being initialised on this thread, outermost first.
thread_local TArray<const UClass*> Initialising;
}

StandIn::FWidgetInitialisation::FWidgetInitialisation(const UUserWidget* Widget)
{
	Initialising.Add(Widget->GetClass());
}

StandIn::FWidgetInitialisation::~FWidgetInitialisation()
{
	// Removes the newest entry whichever widget it belongs to, so scopes must end in the reverse
	// order of their start.
	Initialising.Pop();
}

bool StandIn::RefuseSelfNesting(const UClass* Class, FName ElementName)
{
	const int32 First = Initialising.IndexOfByKey(Class);
	if (First == INDEX_NONE) return false;
	FString Chain;
	// With A initialising B and B asking for A, the chain reads "A > B > A".
	for (int32 Index = First; Index < Initialising.Num(); ++Index) Chain += Initialising[Index]->GetName() + TEXT(" > ");
	Chain += Class->GetName();
	std::fprintf(stderr, "Widget layout: %s contains itself (%s); element \"%s\" left out\n", TCHAR_TO_UTF8(*Class->GetName()), TCHAR_TO_UTF8(*Chain),
		TCHAR_TO_UTF8(*ElementName.ToString()));
	return true;
}
