/*
 * Holds the table of the viewer's own command-line switches and the usage text that goes with it.
 * Both are handed to the engine loop before launch.
 */
#include "QuarelViewerSwitches.h"

const TArray<FCommandLineSwitch>& QuarelViewerSwitches()
{
	// The navigation switches share one default, told in the usage text.
	static const TCHAR* const FromScene = nullptr;
	// Only link has true in the third field, and its help text shows it both bare and with a
	// value. A null second field marks a switch shown without a value.
	static const TArray<FCommandLineSwitch> Switches = {
		{TEXT("scene"), TEXT("<file>"), false, TEXT("none: an empty level"), TEXT("the scene file to open")},
		{TEXT("Desktop"), nullptr, false, FromScene, TEXT("desktop navigation: walking")},
		{TEXT("VR"), nullptr, false, FromScene, TEXT("head-mounted VR (room-scale headset), else seated VR")},
		{TEXT("Mobile"), nullptr, false, FromScene, TEXT("mobile navigation")},
		{TEXT("VRMobile"), nullptr, false, FromScene, TEXT("mobile VR: gaze selection")},
		{TEXT("Mech"), nullptr, false, FromScene, TEXT("mechanical navigation: orbit, zoom and pan around the scene")},
		{TEXT("Nav360"), nullptr, false, FromScene, TEXT("360 degree navigation: looking around from one place")},
		{TEXT("ARMech"), nullptr, false, FromScene, TEXT("AR mechanical navigation")},
		{TEXT("ARMode"), nullptr, false, FromScene, TEXT("AR navigation")},
		{TEXT("link"), TEXT("<host>:<port>"), true, TEXT("no link"),
			TEXT("-link: a live-link server on 127.0.0.1:8888; -link=host:port: a client of that host")},
		{TEXT("LiveLinkBind"), TEXT("<address>"), false, TEXT("127.0.0.1, loopback peers only"),
			TEXT("the address the live-link server listens on (any peer)")},
	};
	// The table is built on the first call and lives as long as the process, so the reference
	// stays valid for whoever keeps it.
	return Switches;
}

FString QuarelViewerUsage()
{
	// The navigation switches are written out again here in their order of precedence, which is
	// not the table's order. A new one has to be added in both places.
	return TEXT("Usage: QuarelVRViewer [level[?options]] [-scene=<file>] [navigation switch] [switches]\n"
				"Opens the level (default /Game/Maps/BasicLevel) with the scene file and runs until exit is requested\n"
				"or the frame bound is reached. Without a navigation switch (the first of -VR, -Desktop, -Mobile,\n"
				"-VRMobile, -Mech, -Nav360, -ARMech, -ARMode that is given) the scene file's navigation field applies:\n"
				"mechanical when it is 1, else desktop. The level option -ShowRoomMode opens the showroom, e.g.\n"
				"  QuarelVRViewer '/Game/Maps/BasicLevel?\" -ShowRoomMode \"' -Frames=30");
}
