#pragma once

// The screen of the two AR modes; it serves one of them.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"
#include "QuarelViewerEnums.h"

UCLASS()
class UQuarelARWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelARWidget, UQuarelUserWidget)

public:
	void SetNavigationMode(ENavigationMode Mode) { NavigationMode = Mode; }
	ENavigationMode GetNavigationMode() const { return NavigationMode; }

private:
	ENavigationMode NavigationMode = ENavigationMode::eAR;
};
