#pragma once

// The showroom browser: the start screen without a scene. Shows the first
// catalog's packages as a grid of tiles after the plus tile, offers three
// display modes, reopens the viewer's level on the clicked package's scene
// in the selected mode, and removes packages from the catalog through the
// package info popup. In mobile VR it also runs as the mini showroom.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"
#include "MobileShowRoom/QuarelMobShowRoomCatalog.h"
#include "MobileShowRoom/QuarelShowRoomPackage.h"
#include "QuarelViewerEnums.h"
#include "Styling/SlateTypes.h"

#include <memory>

class UButton;
class UOverlay;
class UQuarelMessageBox;
class UQuarelShowRoomHoverWidget;
class UQuarelShowRoomWidgetElement;
class UScrollBox;
class UTextBlock;
class UTexture2D;
class UUniformGridPanel;
class UWidget;

UCLASS()
class UQuarelShowRoomWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelShowRoomWidget, UQuarelUserWidget)

public:
	UQuarelShowRoomWidget();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UUniformGridPanel* ModelsContainer = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UScrollBox* ModelsBox = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ARModeButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* Mobile3DModeButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* MobileVRModeButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* ARModeButtonText = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* Mobile3DModeButtonText = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* MobileVRModeButtonText = nullptr;
	UPROPERTY()
	UUserWidget* ProgressBarWidget = nullptr;
	UPROPERTY()
	UUserWidget* Warning = nullptr;

	TSubclassOf<UQuarelShowRoomWidgetElement> ElementClass;
	TSubclassOf<UUserWidget> ProgressBarClass;
	TSubclassOf<UUserWidget> WarningClass;
	// The data directory and "/"; empty until a catalog has been found.
	FString ShowRoomPath;
	TArray<FShowRoomCatalog> Catalogs;
	ENavigationMode NavMode = ENavigationMode::eMobile;
	FShowRoomCatalog ActiveCatalog;
	// Records of the tiles, in tile order.
	TArray<FPackageData> PackagesData;
	// Package id (any case) to its tile; the grid owns the tiles.
	TMap<FString, TWeakObjectPtr<UQuarelShowRoomWidgetElement>> PackageTiles;
	UTexture2D* PlusIconTexture = nullptr;
	std::unique_ptr<QuarelMobShowRoomCatalog> CatalogStore;
	UTexture2D* FrameTexture = nullptr;
	FLinearColor ActiveColor = FLinearColor(0.991102f, 0.3324523f, 0.049707f, 1.0f);
	FLinearColor InactiveColor = FLinearColor(0.138432f, 0.147027f, 0.162029f, 1.0f);
	TSubclassOf<UQuarelShowRoomHoverWidget> HoveredDataClass;
	// The viewer's message box, for what the user asked and did not happen.
	TSubclassOf<UQuarelMessageBox> MessageBoxClass;

	UFUNCTION()
	void ApplyModel(FString ModelID);
	UFUNCTION()
	void DeleteModelAction(FString GUID);
	UFUNCTION()
	void LoadNewModel(FString FilePath, FString NavModeArg);
	UFUNCTION()
	void OnARModeButtonPressed() { ActivateARMode(); }
	UFUNCTION()
	void OnMobile3DModeButtonPressed() { Activate3DMode(); }
	UFUNCTION()
	void OnMobileVRModeButtonPressed() { ActivateVRMode(); }
	UFUNCTION()
	void ShowExtraModels();
	UFUNCTION()
	void XWarningPressed();
	UFUNCTION(BlueprintImplementableEvent)
	void BlueprintEnableMiniShowRoom(bool bEnable) { ProcessEventByName(this, TEXT("BlueprintEnableMiniShowRoom"), bEnable); }

	void ShowAvailableCatalogs();
	void GetAllPackages();
	// Every tile shows its preview now (decoding what has not begun here).
	void FinishPreviews();
	void DeletePackages();
	void AddPlusButton();
	void FillData();
	FButtonStyle ModeButtonStyle(bool bActive) const;
	void Activate3DMode();
	void ActivateARMode();
	void ActivateVRMode();
	void ResetNavModeButtons();
	void StartLoadingNewModel(const FString& FilePath, const FString& NavModeArg);
	void UpdateCatalogs(FString PackageID);
	void EnableMiniShowRoom(bool bEnable);
	UButton* GetCloseMinimodeButton();
	UWidget* GetHoveredElement();

	UOverlay* GetPlusButtonOverlay() const { return PlusButtonOverlay; }
	UButton* GetPlusButton() const { return PlusButton; }
	UQuarelShowRoomHoverWidget* GetHoverWidget() const { return MobileHoveredData; }
	// The message box of the last problem; null while there was none.
	UQuarelMessageBox* GetProblemBox() const { return ProblemBox; }
	bool IsMiniShowRoom() const { return bMiniShowRoom; }

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override { Super::NativeDestruct(); }
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override { Super::NativeTick(MyGeometry, InDeltaTime); }

private:
	// One mode button's look: framed in orange with an orange caption when active.
	void StyleModeButton(UButton* Button, UTextBlock* Caption, bool bActive);
	// In the message box, and on standard error for a run without a screen.
	void ShowProblem(const FString& Title, const FString& Text);

	UPROPERTY()
	UQuarelShowRoomHoverWidget* MobileHoveredData = nullptr;
	UPROPERTY()
	UButton* PlusButton = nullptr;
	UPROPERTY()
	UOverlay* PlusButtonOverlay = nullptr;
	UPROPERTY()
	UButton* CloseMinimode = nullptr;
	UPROPERTY()
	UQuarelMessageBox* ProblemBox = nullptr;
	bool bMiniShowRoom = false;
};
