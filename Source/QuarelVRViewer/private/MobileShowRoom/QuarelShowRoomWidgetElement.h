#pragma once

// One tile of the showroom's package grid: the package's preview and title.
// A click (or tap) opens the package; a touch held still for 0.8 s opens
// the package info popup instead.

#include "CoreMinimal.h"
#include "World/TimerManager.h"
#include "GUI/QuarelUserWidget.h"
#include "MobileShowRoom/QuarelShowRoomPackage.h"

class UBorder;
class UButton;
class UImage;
class UQuarelShowRoomHoverWidget;
class UTextBlock;
class UTexture2D;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnModelClicked, FString, item);

UCLASS()
class UQuarelShowRoomWidgetElement : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelShowRoomWidgetElement, UQuarelUserWidget)

public:
	~UQuarelShowRoomWidgetElement() override = default;

	// Put before the preview's link: the data directory and "/".
	FString ShowRoomPath;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UImage* ModelImage = nullptr;
	UPROPERTY()
	UBorder* Frame = nullptr;
	UPROPERTY()
	UTextBlock* Date = nullptr;
	UPROPERTY()
	UTextBlock* Publisher = nullptr;
	UPROPERTY()
	UTextBlock* Title = nullptr;
	UPROPERTY()
	UButton* CloseDialog = nullptr;
	UPROPERTY()
	UButton* DeleteButton = nullptr;
	UPROPERTY()
	UQuarelShowRoomHoverWidget* HoveredWidget = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* ModelName = nullptr;
	// In the mini showroom a hover highlights and no hold starts.
	bool bMiniMode = false;
	// Broadcast with the package's ID when the tile is clicked.
	FOnModelClicked OnModelClicked;

	void SetModelPath(FString Path) { ModelPath = std::move(Path); }
	// The package record, read from ModelPath on the first call and kept.
	FPackageData GetPackageData();
	// A new transient texture of the image file, by its extension (one with a
	// "J" is JPEG, others PNG); null on any failure.
	UTexture2D* GetModelImage(FString Path) const;
	UFUNCTION()
	void OnHold();

	UTexture2D* GetSceneTexture() const { return SceneTexture; }
	bool IsHoldPending() const;

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override { Super::NativeDestruct(); }
	FReply NativeOnKeyDown(const FGeometry&, const FKeyEvent&) override { return FReply::Unhandled(); }
	FReply NativeOnKeyUp(const FGeometry&, const FKeyEvent&) override { return FReply::Handled().ReleaseMouseCapture(); }
	FReply NativeOnMouseButtonDown(const FGeometry&, const FPointerEvent&) override { return FReply::Handled().ReleaseMouseCapture(); }
	FReply NativeOnMouseButtonUp(const FGeometry& Geometry, const FPointerEvent& Event) override;
	void NativeOnMouseEnter(const FGeometry& Geometry, const FPointerEvent& Event) override;
	void NativeOnMouseLeave(const FPointerEvent& Event) override;
	FReply NativeOnTouchStarted(const FGeometry& Geometry, const FPointerEvent& Event) override;
	FReply NativeOnTouchMoved(const FGeometry& Geometry, const FPointerEvent& Event) override;
	FReply NativeOnTouchEnded(const FGeometry& Geometry, const FPointerEvent& Event) override;

private:
	void Tint(const FLinearColor& Color);
	void CancelHold();

	FPackageData PackageData;
	FString ModelPath;
	FString PackageText;
	FVector2D PressPosition = FVector2D(0.0f, 0.0f);
	UPROPERTY()
	UTexture2D* SceneTexture = nullptr;
	FTimerHandle HoldTimer;
	bool bHeld = false;
	bool bMoved = false;
	bool bPackageDataLoaded = false;
	FLinearColor NormalColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	FLinearColor HighlightColor = FLinearColor(0.991102f, 0.332452f, 0.049707f, 1.0f);
};
