// The game module: no start-up code of its own. Its reflected enumerations
// and the package's delegate signatures register when the module's code is
// loaded, so that blueprints and reflected properties find them by name.

#include "CoreMinimal.h"
#include "Modules/ModuleManager.h"
#include "UObject/CompiledInPackage.h"
#include "UObject/Enum.h"
#include "QuarelQuickAccessButtonType.h"
#include "QuarelViewerEnums.h"

IMPLEMENT_PRIMARY_GAME_MODULE(FDefaultGameModuleImpl, QuarelVRViewer, "QuarelVRViewer")

DEFINE_COMPILED_IN_PACKAGE(TEXT("QuarelApplyRenderInfoDelegate"), TEXT("StartActionDelegate"), TEXT("EndActionDelegate"),
	TEXT("AnimationFinishedDelegate"), TEXT("ObjectClicked"), TEXT("VisibilityChangeDelegate"), TEXT("QuarelMeshVisibilityChangeDelegate"),
	TEXT("OnModelClicked"))

DEFINE_UENUM(ENavigationMode, true, {TEXT("eNone"), 0}, {TEXT("eDesktop"), 1}, {TEXT("eAR"), 2}, {TEXT("eVR"), 3}, {TEXT("eVRFPS"), 4},
	{TEXT("eMobile"), 5}, {TEXT("eVRMobile"), 6}, {TEXT("eMechanical"), 7}, {TEXT("eARMech"), 8}, {TEXT("e360"), 9}, {TEXT("NUM_OF_CHANNELS"), 10})

DEFINE_UENUM(TriggerChannel, true, {TEXT("Channel0"), 0}, {TEXT("Channel1"), 1}, {TEXT("Channel2"), 2}, {TEXT("Channel3"), 3}, {TEXT("Channel4"), 4},
	{TEXT("NUM_OF_CHANNELS"), 5})

DEFINE_UENUM(EQuickAccessButtonType, true, {TEXT("eActions"), 0}, {TEXT("eNavigation"), 1}, {TEXT("eList"), 2}, {TEXT("eScenes"), 3})
