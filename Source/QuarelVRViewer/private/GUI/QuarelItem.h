#pragma once

// One entry of a picking list: a button with a picture and a text that
// reports its click through OnObjectClicked.

#include "CoreMinimal.h"
#include "Delegates/DynamicDelegate.h"
#include "GUI/QuarelUserWidget.h"

class UButton;
class UQuarelItem;
class UTexture;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FObjectClicked, UQuarelItem*, item);

UCLASS()
class UQuarelItem : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelItem, UQuarelUserWidget)

public:
	// Broadcasts OnObjectClicked with this entry; bound to the button's click.
	UFUNCTION()
	void ObjectButtonClicked();
	UFUNCTION()
	void ObjectCreated(UQuarelItem* /*ObjectNam*/) {}

	UButton* GetObjectButton() const { return ObjectButton; }

	FString ItemText;
	UPROPERTY()
	UTexture* Image = nullptr;
	FObjectClicked OnObjectClicked;

protected:
	// The layout's elements are found by name once the widget is made.
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ObjectButton = nullptr;
};
