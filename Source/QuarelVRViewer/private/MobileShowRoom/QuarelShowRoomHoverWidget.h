#pragma once

// The package info popup over the showroom: title, publisher, date and
// preview of one package, with close and delete buttons. The grid of tiles
// behind it takes no input while it is open. Its blueprint plays the show
// and hide animations and calls OnHideAnimationEnded, the only place where
// the popup leaves the viewport.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"
#include "MobileShowRoom/QuarelShowRoomPackage.h"

class UButton;
class UImage;
class UPanelWidget;
class UTextBlock;
class UTexture2D;

DECLARE_DELEGATE_OneParam(FDeletePackageDelegate, FString);

UCLASS()
class UQuarelShowRoomHoverWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelShowRoomHoverWidget, UQuarelUserWidget)

public:
	FDeletePackageDelegate DeletePackageDelegate;
	// ID of the package shown; empty when none is.
	FString PackageID;

	// Opens the popup (or refreshes it) for Data; Panel is disabled until it closes.
	void ShowPackageInfo(const FPackageData& Data, UTexture2D* Texture, UPanelWidget* Panel);
	UFUNCTION()
	void OnCloseWidget();
	// Asks for the shown package to be deleted, then closes.
	UFUNCTION()
	void OnDelete();

	UPanelWidget* GetWidgetToDisable() const { return WidgetToDisable; }
	// The size of the layout's preview area ("SceneTexture"); 0 by 0 when it gives none.
	FVector2D GetPreviewArea() const;

	// Called by the blueprint's animations (public: reflected functions are called by name).
	UFUNCTION(BlueprintCallable)
	void OnHideAnimationEnded();
	UFUNCTION(BlueprintCallable)
	void OnShowAnimationEnded() {}

	UFUNCTION(BlueprintNativeEvent)
	void StopShowHideAnimation() { ProcessEventByName(this, TEXT("StopShowHideAnimation")); }
	UFUNCTION(BlueprintNativeEvent)
	void PlayHideAnimation() { ProcessEventByName(this, TEXT("PlayHideAnimation")); }
	UFUNCTION(BlueprintNativeEvent)
	void PlayShowAnimation() { ProcessEventByName(this, TEXT("PlayShowAnimation")); }
	virtual void StopShowHideAnimation_Implementation() {}
	virtual void PlayHideAnimation_Implementation() {}
	virtual void PlayShowAnimation_Implementation() {}

protected:
	void NativeConstruct() override;
	void NativeDestruct() override { Super::NativeDestruct(); }

private:
	UPROPERTY()
	UTextBlock* DateTextBlock = nullptr;
	UPROPERTY()
	UTextBlock* PublisherTextBlock = nullptr;
	UPROPERTY()
	UTextBlock* TitleTextBlock = nullptr;
	UPROPERTY()
	UImage* SceneTexImage = nullptr;
	UPROPERTY()
	UButton* CloseDialogButton = nullptr;
	UPROPERTY()
	UButton* DeleteButton = nullptr;
	UPROPERTY()
	UPanelWidget* WidgetToDisable = nullptr;
};
