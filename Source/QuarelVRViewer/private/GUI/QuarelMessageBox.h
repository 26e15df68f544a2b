#pragma once

// The message panel of the message box action: a title and a text that the
// panel's layout shows.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

UCLASS()
class UQuarelMessageBox : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelMessageBox, UQuarelUserWidget)

public:
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	FString Title;
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	FString Text;
};
