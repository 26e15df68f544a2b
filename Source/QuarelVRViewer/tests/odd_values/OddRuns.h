#pragma once

// What the odd-value runs of the viewer program share: the navigation modes
// they run in (each with the switches that start it) and reading what a
// run wrote.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace odd_runs
{
struct FMode
{
	const char* Name;
	const char* Switches;
};

inline const FMode Modes[] = {
	{"SceneDefault", ""},
	{"Desktop", "-Desktop"},
	{"Mobile", "-Mobile"},
	{"VRMobile", "-VRMobile"},
	{"Mechanical", "-Mech"},
	{"Nav360", "-Nav360"},
	{"ARMech", "-ARMech"},
	{"AR", "-ARMode"},
	{"SeatedVR", "-VR -StandInHMD=1 -StandInHands=30,20,-10,0"},
	{"RoomScaleVR", "-VR -StandInHMD=3 -StandInHands=30,20,-10,0"},
};

inline void PrintTo(const FMode& Mode, std::ostream* Out)
{
	*Out << Mode.Name;
}

inline std::string ReadAll(const std::filesystem::path& Path)
{
	std::ifstream In(Path);
	std::stringstream Text;
	Text << In.rdbuf();
	return Text.str();
}
}
