#pragma once

// The picking panel: named groups of entries, shown when it is constructed.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

class UQuarelItemList;

UCLASS()
class UQuarelOptions : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelOptions, UQuarelUserWidget)

public:
	void AddList(UQuarelItemList* List) { Groups.Add(List); }
	const TArray<UQuarelItemList*>& GetGroups() const { return Groups; }

protected:
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<UQuarelItemList*> Groups;
};
