#pragma once

// The stand-in launcher's input script (-InputScript=path): player input
// for a headless run, one event a line:
//   <frame> <mapping name> <value>      # comment
//   <frame> mouse <x> <y>
//   <frame> button Left|Right|Middle Down|Up
//   <frame> wheel <notches>
// An action mapping's key is pressed at value 1 and released at 0; an axis
// mapping's key takes the value from that frame on (mouse axes: that
// frame's movement). Names resolve through the first player's mappings;
// lines naming no mapping (as they play) or malformed (as the file is
// read) are reported with the file and the line, and skipped. The
// pointer lines drive the viewport's mouse (GameFramework/GameViewportClient.h):
// the pointer moves to viewport pixel (x, y) from the top left, a button
// goes down or up where the pointer is, the wheel turns (positive: away
// from the user), reaching widgets and the player controller as a real
// mouse's events would.

#include "CoreMinimal.h"
#include "GameFramework/InputCoreTypes.h"

#include <string>

class UWorld;

class FStandInInputScript
{
public:
	struct FEvent
	{
		enum class EKind : uint8
		{
			Mapping,
			Mouse,
			Button,
			Wheel
		};
		int64 Frame = 0;
		// The line of the script, for what is told about it as it plays.
		int32 Line = 0;
		// A mapping's name.
		FName Name;
		// A mapping's value, the wheel's notches, or 1 (down) and 0 (up) for a button.
		float Value = 0.0f;
		EKind Kind = EKind::Mapping;
		FVector2D Position = FVector2D(0.0f, 0.0f);
		FKey Button;
	};

	// False, with OutError one line naming the file and the reason, unless
	// Path is a regular file of at most 64 MiB of text (UTF-8 throughout, no
	// control byte but tab, CR and LF anywhere). Bad lines are
	// collected in OutError, each naming the file and its line, but do not
	// fail the load.
	bool LoadFromFile(const FString& Path, FString& OutError);
	bool LoadFromString(const FString& Text, FString& OutError);

	// Feeds the events of Frame to the world's first player. The events are
	// kept in frame order and read from a cursor, so a frame costs what it plays.
	void Apply(UWorld* World, int64 Frame);
	const TArray<FEvent>& GetEvents() const { return Events; }
	bool IsFinished(int64 Frame) const { return Events.Num() == 0 || Frame > Events.Last().Frame; }

private:
	bool LoadLines(const std::string& Text, const FString& LinePrefix, FString& OutError);

	TArray<FEvent> Events;
	// "Input script <path>, " for a file: what a line is told with.
	FString LinesPrefix;
	// The first event not yet played.
	int32 Cursor = 0;
};
