#pragma once

// The stand-in launcher's input script (-InputScript=path): player input
// for a headless run, one event a line:
//   <frame> <mapping name> <value>      # comment
// An action mapping's key is pressed at value 1 and released at 0; an axis
// mapping's key takes the value from that frame on (mouse axes: that
// frame's movement). Names resolve through the first player's mappings;
// lines naming no mapping, or malformed, are reported and skipped.

#include "CoreMinimal.h"

class UWorld;

class FStandInInputScript
{
public:
	struct FEvent
	{
		int64 Frame = 0;
		FName Name;
		float Value = 0.0f;
	};

	// False (OutError says where) when the file cannot be read; bad lines
	// are collected in OutError but do not fail the load.
	bool LoadFromFile(const FString& Path, FString& OutError);
	bool LoadFromString(const FString& Text, FString& OutError);

	// Feeds the events of Frame to the world's first player.
	void Apply(UWorld* World, int64 Frame);
	const TArray<FEvent>& GetEvents() const { return Events; }
	bool IsFinished(int64 Frame) const { return Events.Num() == 0 || Frame > Events.Last().Frame; }

private:
	TArray<FEvent> Events;
};
