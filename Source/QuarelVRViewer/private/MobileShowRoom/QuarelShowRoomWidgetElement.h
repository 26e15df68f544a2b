#pragma once

// One tile of the showroom's package grid: the package's preview and title.
// A click (or tap) opens the package; a touch held still for 0.8 s opens
// the package info popup instead. The preview is decoded in the background
// once the tile is first painted, scaled down to PreviewMaxSize, and shown
// from the frame it is ready.

#include "CoreMinimal.h"
#include "World/TimerManager.h"
#include "GUI/QuarelUserWidget.h"
#include "Math/IntPoint.h"
#include "MobileShowRoom/QuarelShowRoomPackage.h"

#include <memory>

class UBorder;
class UButton;
class UImage;
class UQuarelShowRoomHoverWidget;
class UTextBlock;
class UTexture2D;
class FShowRoomPreviewRequest;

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
	// The largest size the preview is shown at (the popup's); 0 keeps the decoder's size.
	FIntPoint PreviewMaxSize = FIntPoint(0, 0);

	void SetModelPath(FString Path) { ModelPath = std::move(Path); }
	// The package record, read from ModelPath on the first call and kept.
	FPackageData GetPackageData();
	// A new transient texture of the image file, by its extension (one with a
	// "J" is JPEG, others PNG); null on any failure.
	UTexture2D* GetModelImage(FString Path) const;
	UFUNCTION()
	void OnHold();
	// Shows the preview now: decoded on this thread when its decoding has
	// not begun, else waited for.
	void FinishPreview();

	UTexture2D* GetSceneTexture() const { return SceneTexture; }
	bool IsHoldPending() const;

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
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
	void RequestPreview();
	// The finished request's preview becomes SceneTexture and the image's brush.
	void ShowPreview();
	void ShowSceneTexture();

	FPackageData PackageData;
	FString ModelPath;
	FString PackageText;
	FVector2D PressPosition = FVector2D(0.0f, 0.0f);
	UPROPERTY()
	UTexture2D* SceneTexture = nullptr;
	std::shared_ptr<FShowRoomPreviewRequest> PreviewRequest;
	bool bPreviewRequested = false;
	FTimerHandle HoldTimer;
	bool bHeld = false;
	bool bMoved = false;
	bool bPackageDataLoaded = false;
	FLinearColor NormalColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	FLinearColor HighlightColor = FLinearColor(0.991102f, 0.332452f, 0.049707f, 1.0f);
};
