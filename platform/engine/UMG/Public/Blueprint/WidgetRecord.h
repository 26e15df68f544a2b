#pragma once

// What widgets raised, recorded instead of run by blueprints that do not
// exist headless: every blueprint event called on a widget by name (an
// implementable event, or a native event whatever runs it), with its
// arguments as text and the world time. Tests read the record and Reset it
// between cases. Paint records are kept by each window (Blueprint/WidgetWindow.h).

#include "CoreUObject.h"

struct FRaisedWidgetEvent
{
	TWeakObjectPtr<UObject> Widget;
	// The widget's name, kept for widgets that are gone.
	FString WidgetName;
	FName Event;
	TArray<FString> Arguments;
	float WorldTime = 0.0f;
};

struct FWidgetRecord
{
	// Oldest first. Widgets raise events on every pointer move, so a long
	// run keeps only the newest: past twice Capacity the oldest Capacity go.
	TArray<FRaisedWidgetEvent> Events;
	static constexpr int32 Capacity = 4096;

	static FWidgetRecord& Get();
	void Reset() { Events.Reset(); }
	void Add(FRaisedWidgetEvent Event);
	// The last time Event was raised on Widget, or null.
	const FRaisedWidgetEvent* FindLast(const UObject* Widget, FName Event) const;
};
