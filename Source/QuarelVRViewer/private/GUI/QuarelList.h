#pragma once

// One named group of a picking panel; its entries become its children when
// it is constructed.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

class UQuarelItem;

UCLASS()
class UQuarelItemList : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelItemList, UQuarelUserWidget)

public:
	// Appends without checking for duplicates.
	void AddItem(UQuarelItem* Item) { items.Add(Item); }
	const TArray<UQuarelItem*>& GetItems() const { return items; }

	UPROPERTY()
	FString ListName;

protected:
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<UQuarelItem*> items;
};
