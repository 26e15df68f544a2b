#pragma once

// FURL: the level to open and its options, written "Map?Option1?Option2".
// An option is "Key=Value" or a bare "Key". Blanks and quotes are kept as
// they are: "scene=\"a b.zel\" -VR" is one option.

#include "CoreMinimal.h"

struct FURL
{
	FString Map;
	TArray<FString> Op;

	FURL() = default;
	// Splits at every "?": the part before the first is the map, each
	// non-empty part after it an option.
	explicit FURL(const FString& Text);

	// The options as the game mode's InitGame gets them: "?Option1?Option2".
	FString OptionsString() const;
};
