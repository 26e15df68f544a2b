#pragma once

// The showroom screen of a headless run, when it was up: the catalog shown
// and its tiles.

#include "CoreMinimal.h"

class UWorld;

// Empty when the showroom is not in the viewport.
FString DescribeShowRoom(UWorld* World);
