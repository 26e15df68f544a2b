#pragma once

// The picking panel: named groups of entries placed when it is constructed,
// an opening animation, and OK, Cancel and Show-all buttons that each only
// close it: they play the closing animation, whose end hides the panel.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

class UButton;
class UQuarelItemList;
class UScrollBox;
class UTextBlock;
class UWidgetAnimation;

UCLASS()
class UQuarelOptions : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelOptions, UQuarelUserWidget)

public:
	void AddList(UQuarelItemList* List) { Groups.Add(List); }
	const TArray<UQuarelItemList*>& GetGroups() const { return Groups; }

	UFUNCTION()
	void ShowPlaceAction();
	UFUNCTION()
	void OkButtonAction();
	UFUNCTION()
	void CancelButtonAction();
	// The end of the closing animation.
	UFUNCTION()
	void AnimEnding();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UWidgetAnimation* AnimationForScroll = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UWidgetAnimation* ReverseAnimationForScroll = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* NameText = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* OkButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* CancelButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ShowAllButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UScrollBox* GroupsListBox = nullptr;

protected:
	// Binds the buttons and the closing animation's end, places the groups
	// in order and plays the opening animation; missing content is skipped.
	void NativeConstruct() override;
	void NativeDestruct() override;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<UQuarelItemList*> Groups;

private:
	// Without a closing animation the panel hides at once.
	void Close();
	FWidgetAnimationDynamicEvent ClosingEnded() const;
};
