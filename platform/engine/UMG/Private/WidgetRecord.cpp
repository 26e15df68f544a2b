/*
 * Keeps a bounded history of the events raised on widgets, filled by an observer that is
 * registered during static initialisation.
 */
#include "Blueprint/WidgetRecord.h"

#include "ContentWidgetEvents.h"

#include "Components/Widget.h"
#include "World/World.h"

FWidgetRecord& FWidgetRecord::Get()
{
	static auto* const Record = new FWidgetRecord();
	return *Record;
}

void FWidgetRecord::Add(FRaisedWidgetEvent Event)
{
	Events.Add(std::move(Event));
	// Trimming waits for twice the capacity, so the shift is rare: with a capacity of 100, the
	// 201st event drops the oldest 101. Pointers from FindLast do not outlast an Add.
	if (Events.Num() > 2 * Capacity) Events.RemoveAt(0, Events.Num() - Capacity);
}

const FRaisedWidgetEvent* FWidgetRecord::FindLast(const UObject* Widget, FName Event) const
{
	for (int32 Index = Events.Num() - 1; Index >= 0; --Index)
	{
		// The null check matters because an entry whose widget is gone also yields null.
		if (Widget && Events[Index].Widget.Get() == Widget && Events[Index].Event == Event) return &Events[Index];
	}
	return nullptr;
}

namespace
{
void RecordWidgetEvent(UObject* Object, FName Name, const TArray<FString>& Arguments)
{
	if (!Cast<UWidget>(Object)) return;
	const UWorld* World = Object->GetWorld();
	FWidgetRecord::Get().Add(FRaisedWidgetEvent{Object, Object->GetName(), Name, Arguments, World ? World->GetTimeSeconds() : 0.0f});
	// Content cannot run code: what its blueprints do for an event is what they set.
	StandIn::ApplyContentWidgetEvent(Object, Name, Arguments);
}

const bool bRecordingWidgetEvents = (StandIn::SetEventObserver(&RecordWidgetEvent), true);
}
