#pragma once

// The sound group a wave belongs to (how the audio device treats it).

#include "CoreTypes.h"

enum ESoundGroup : uint8
{
	SOUNDGROUP_Default = 0,
	SOUNDGROUP_Effects = 1,
	SOUNDGROUP_UI = 2,
	SOUNDGROUP_Music = 3,
	SOUNDGROUP_Voice = 4
};
