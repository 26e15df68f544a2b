/*
 * One tile of the showroom grid: it reads its package record, gets its preview decoded in the
 * background and tells taps, holds and drags apart. The owner sets path, popup and preview size
 * before the record is read and the preview requested. NativeTick starts the request and later
 * collects it, while FinishPreview does both at once for callers that cannot wait. A touch sets
 * bHeld or bMoved, and the mouse-up handler reports a click only when neither is set.
 */
#include "MobileShowRoom/QuarelShowRoomWidgetElement.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "IImageWrapperModule.h"
#include "MobileShowRoom/QuarelShowRoomHoverWidget.h"
#include "MobileShowRoom/ShowRoomPreviewDecoder.h"
#include "MobileShowRoom/ShowRoomPreviewImage.h"
#include "Textures/Texture2D.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelShowRoomWidgetElement)
DEFINE_UFUNCTION(UQuarelShowRoomWidgetElement, OnHold)

namespace
{
// A touch that moves further than this (screen units) is a drag, not a tap or hold.
constexpr float MoveTolerance = 10.0f;
constexpr float HoldSeconds = 0.8f;
}

void UQuarelShowRoomWidgetElement::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// The engine binds reflected widget properties to the layout's same-named children.
	ModelImage = Cast<UImage>(GetWidgetFromName(TEXT("ModelImage")));
	ModelName = Cast<UTextBlock>(GetWidgetFromName(TEXT("ModelName")));
	Date = Cast<UTextBlock>(GetWidgetFromName(TEXT("Date")));
	Publisher = Cast<UTextBlock>(GetWidgetFromName(TEXT("Publisher")));
	Title = Cast<UTextBlock>(GetWidgetFromName(TEXT("Title")));
	CloseDialog = Cast<UButton>(GetWidgetFromName(TEXT("CloseDialog")));
	DeleteButton = Cast<UButton>(GetWidgetFromName(TEXT("DeleteButton")));
}

// The file is read at the first call only. A failed read counts as loaded too, so the default
// record is kept and the file is not tried again.
FPackageData UQuarelShowRoomWidgetElement::GetPackageData()
{
	if (!bPackageDataLoaded)
	{
		QuarelShowRoomPackage Reader;
		PackageText = Reader.GetData(ModelPath);
		PackageData = Reader.ReadPackage(PackageText);
		bPackageDataLoaded = true;
	}
	return PackageData;
}

void UQuarelShowRoomWidgetElement::NativeConstruct()
{
	Super::NativeConstruct();
	GetPackageData();
	// A preview that gave no texture is tried again, as a new request at the first paint.
	if (!SceneTexture) bPreviewRequested = false;
	ShowSceneTexture();
	if (ModelName) ModelName->SetText(FText::FromString(PackageData.Title));
	Frame = Cast<UBorder>(GetWidgetFromName(TEXT("Border_0")));
}

void UQuarelShowRoomWidgetElement::NativeDestruct()
{
	// The decoder is told to drop a request whose tile is going away. With no texture set, the
	// next NativeConstruct allows a new one.
	if (PreviewRequest) FShowRoomPreviewDecoder::Get().Forget(PreviewRequest);
	PreviewRequest.reset();
	Super::NativeDestruct();
}

void UQuarelShowRoomWidgetElement::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// Asking at the first tick rather than at construction leaves tiles that are never painted
	// without a request.
	if (!bPreviewRequested) RequestPreview();
	if (PreviewRequest && PreviewRequest->IsDone()) ShowPreview();
}

void UQuarelShowRoomWidgetElement::RequestPreview()
{
	// Set before the early return, so a tile that already has its texture does not come back here
	// at every tick.
	bPreviewRequested = true;
	if (SceneTexture) return;
	const FString& Link = PackageData.ImageResource.Link;
	// ShowRoomPath already ends in "/", so "data/" and "a1/p.png" join to "data/a1/p.png".
	PreviewRequest = FShowRoomPreviewDecoder::Get().Request(ShowRoomPath.IsEmpty() ? Link : ShowRoomPath + Link, PreviewMaxSize);
}

void UQuarelShowRoomWidgetElement::FinishPreview()
{
	if (!bPreviewRequested) RequestPreview();
	if (!PreviewRequest) return;
	FShowRoomPreviewDecoder::Get().Finish(PreviewRequest);
	ShowPreview();
}

// Needs a request that is done; both callers make sure of it. If it holds no image,
// bPreviewRequested stays true, so a failed preview is not asked for again at every tick.
void UQuarelShowRoomWidgetElement::ShowPreview()
{
	if (PreviewRequest->HasImage()) SceneTexture = ShowRoomPreviewImage::MakeTexture(PreviewRequest->GetPixels());
	PreviewRequest.reset();
	ShowSceneTexture();
}

void UQuarelShowRoomWidgetElement::ShowSceneTexture()
{
	if (!ModelImage) return;
	ModelImage->SetBrushFromTexture(SceneTexture, false);
	// Until its preview has come (or when it has none) the tile shows its own
	// ground there, not an empty brush's white box.
	ModelImage->SetVisibility(SceneTexture ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
}

// Decodes on the spot, apart from the tile's own request, and leaves SceneTexture unchanged. Null
// when the file cannot be decoded.
UTexture2D* UQuarelShowRoomWidgetElement::GetModelImage(FString Path) const
{
	IImageWrapperModule& Module = FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
	FShowRoomPreviewPixels Pixels;
	if (!ShowRoomPreviewImage::Decode(Module, Path, FIntPoint(0, 0), Pixels)) return nullptr;
	return ShowRoomPreviewImage::MakeTexture(Pixels);
}

void UQuarelShowRoomWidgetElement::OnHold()
{
	HoldTimer.Invalidate();
	if (!HoveredWidget) return;
	// Makes the release that ends this hold count as no click. Without a popup the method has
	// returned before this, and the release still opens the package.
	bHeld = true;
	Tint(NormalColor);
	// The popup shows the preview: it cannot wait for the background.
	FinishPreview();
	// The parent is the grid, which the popup disables while it is open.
	HoveredWidget->ShowPackageInfo(GetPackageData(), SceneTexture, GetParent());
}

bool UQuarelShowRoomWidgetElement::IsHoldPending() const
{
	UWorld* World = GetWorld();
	return World && World->GetTimerManager().IsTimerActive(HoldTimer);
}

FReply UQuarelShowRoomWidgetElement::NativeOnTouchStarted(const FGeometry&, const FPointerEvent& Event)
{
	PressPosition = Event.GetScreenSpacePosition();
	if (!bMiniMode)
	{
		if (UWorld* World = GetWorld()) World->GetTimerManager().SetTimer(HoldTimer, this, &UQuarelShowRoomWidgetElement::OnHold, HoldSeconds, false);
		Tint(HighlightColor);
	}
	bHeld = false;
	bMoved = false;
	// Touches are left unhandled so that the scroll box can still pan and Slate can pass them on
	// as mouse events, which is how a tap reaches NativeOnMouseButtonUp.
	return FReply::Unhandled();
}

FReply UQuarelShowRoomWidgetElement::NativeOnTouchMoved(const FGeometry&, const FPointerEvent& Event)
{
	// Measured from the press point, not from the last move. An offset of 6 and 8 is exactly 10
	// and still a tap; 7 and 8 is about 10.6 and a drag. Moving back afterwards does not undo
	// bMoved.
	if (FVector2D::Distance(PressPosition, Event.GetScreenSpacePosition()) > MoveTolerance)
	{
		CancelHold();
		bMoved = true;
		Tint(NormalColor);
	}
	return FReply::Unhandled();
}

FReply UQuarelShowRoomWidgetElement::NativeOnTouchEnded(const FGeometry&, const FPointerEvent&)
{
	// A released touch is no hold: without this a tap that opened the
	// package would still raise the popup 0.8 s later.
	CancelHold();
	return FReply::Unhandled();
}

FReply UQuarelShowRoomWidgetElement::NativeOnMouseButtonUp(const FGeometry&, const FPointerEvent&)
{
	CancelHold();
	if (!bHeld && !bMoved) OnModelClicked.Broadcast(PackageData.ID);
	return FReply::Handled();
}

void UQuarelShowRoomWidgetElement::NativeOnMouseEnter(const FGeometry& Geometry, const FPointerEvent& Event)
{
	Super::NativeOnMouseEnter(Geometry, Event);
	if (bMiniMode) Tint(HighlightColor);
}

void UQuarelShowRoomWidgetElement::NativeOnMouseLeave(const FPointerEvent& Event)
{
	Super::NativeOnMouseLeave(Event);
	// Leaving the tile ends the gesture: the timer stops and both flags are cleared for the next
	// press.
	CancelHold();
	bHeld = false;
	bMoved = false;
	Tint(NormalColor);
}

void UQuarelShowRoomWidgetElement::Tint(const FLinearColor& Color)
{
	if (!Frame) return;
	// Works on a copy of the brush and changes only its tint, so the frame keeps the image and
	// margins from the layout.
	FSlateBrush Background = Frame->GetBrush();
	Background.TintColor = FSlateColor(Color);
	Frame->SetBrush(Background);
}

void UQuarelShowRoomWidgetElement::CancelHold()
{
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(HoldTimer);
	HoldTimer.Invalidate();
}
