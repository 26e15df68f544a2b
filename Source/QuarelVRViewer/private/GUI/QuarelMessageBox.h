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
	// Set by the owner before the box is first shown; the layout reads them.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	FString Text;
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	FString Title;

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
};
