#pragma once

// The message panel of the message box action: a title and a text that the
// panel's layout shows. It is closed with the pointer (its close button) or
// with Escape, so while one is up in desktop walking the cursor is shown.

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

	// The box of World shown last of those still in the viewport; null when
	// none is.
	static UQuarelMessageBox* GetTopShown(const UWorld* World);

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
};
