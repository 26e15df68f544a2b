#pragma once

// The widgets demo's mobile VR half: the quick-access menu at the pawn's
// feet, gazed at until its teleport button toggles. Returns the exit code.
int RunMobileVRDemo();
