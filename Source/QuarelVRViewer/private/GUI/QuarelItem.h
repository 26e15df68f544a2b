#pragma once

// One entry of a picking list: a button with a picture and a text that
// reports its click through OnObjectClicked.

#include "CoreMinimal.h"
#include "Delegates/DynamicDelegate.h"
#include "GUI/QuarelUserWidget.h"

class UButton;
class UImage;
class UQuarelItem;
class UTextBlock;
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
	UTextBlock* GetTextBlock() const { return Text; }
	UImage* GetItemImage() const { return ItemImage; }

	FString ItemText;
	UPROPERTY()
	UTexture* Image = nullptr;
	FObjectClicked OnObjectClicked;

protected:
	// Binds the click and shows the text and the picture; a missing element is skipped.
	void NativeConstruct() override;
	void NativeDestruct() override;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* Text = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ObjectButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UImage* ItemImage = nullptr;
};
