#pragma once

// Blueprint events that content implements: a widget blueprint's "events"
// (platform/engine/Content/README.md) name, for each event, what raising it
// sets on elements of the widget's layout. Applied as the event is raised,
// from its arguments as the event record describes them.

#include "CoreUObject.h"

namespace StandIn
{
void ApplyContentWidgetEvent(UObject* Object, FName Name, const TArray<FString>& Arguments);
}
