#pragma once

// One named group of a picking panel; its entries become its children when
// it is constructed.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

class UQuarelItem;
class UScrollBox;
class UTextBlock;

UCLASS()
class UQuarelItemList : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelItemList, UQuarelUserWidget)

public:
	UQuarelItemList();

	// Appends without checking for duplicates.
	void AddItem(UQuarelItem* Item) { items.Add(Item); }
	const TArray<UQuarelItem*>& GetItems() const { return items; }
	UScrollBox* GetObjectsElements() const { return ObjectsElements; }
	UTextBlock* GetNameText() const { return NameText; }

	UPROPERTY()
	FString ListName;

protected:
	// Shows the name and places the entries, in order; a missing element is skipped.
	void NativeConstruct() override;
	void NativeDestruct() override;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* NameText = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<UQuarelItem*> items;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UScrollBox* ObjectsElements = nullptr;
	// The entry class owners make entries of; the list makes none itself.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSubclassOf<UQuarelItem> ObjectElementClass;
};
