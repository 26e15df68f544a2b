#include "MobileShowRoom/QuarelShowRoomWidgetElement.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "IImageWrapperModule.h"
#include "MobileShowRoom/QuarelShowRoomHoverWidget.h"
#include "QuarelSceneFiles.h"
#include "Textures/Texture2D.h"
#include "World/World.h"

#include <cstring>

DEFINE_UCLASS(UQuarelShowRoomWidgetElement)
DEFINE_UFUNCTION(UQuarelShowRoomWidgetElement, OnHold)

namespace
{
// A touch that moves further than this (screen units) is a drag, not a tap or hold.
constexpr float MoveTolerance = 10.0f;
constexpr float HoldSeconds = 0.8f;
constexpr int64 MaxPreviewFileBytes = 64ll * 1024 * 1024;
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
	if (!SceneTexture)
	{
		const FString& Link = PackageData.ImageResource.Link;
		SceneTexture = GetModelImage(ShowRoomPath.IsEmpty() ? Link : ShowRoomPath + Link);
	}
	if (ModelImage) ModelImage->SetBrushFromTexture(SceneTexture, false);
	if (ModelName) ModelName->SetText(FText::FromString(PackageData.Title));
	Frame = Cast<UBorder>(GetWidgetFromName(TEXT("Border_0")));
}

UTexture2D* UQuarelShowRoomWidgetElement::GetModelImage(FString Path) const
{
	IImageWrapperModule& Module = FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
	int32 Dot = INDEX_NONE;
	if (!Path.FindLastChar(TEXT('.'), Dot)) return nullptr;
	const bool bJpeg = Path.Mid(Dot).Contains(TEXT("J"), ESearchCase::IgnoreCase);
	TSharedPtr<IImageWrapper> Decoder = Module.CreateImageWrapper(bJpeg ? EImageFormat::JPEG : EImageFormat::PNG);
	TArray<uint8> Bytes;
	if (!Decoder || !QuarelSceneFiles::ReadRegularFile(Path, MaxPreviewFileBytes, Bytes)) return nullptr;
	TArray<uint8> Pixels;
	if (!Decoder->SetCompressed(Bytes.GetData(), Bytes.Num()) || !Decoder->GetRaw(ERGBFormat::BGRA, 8, Pixels)) return nullptr;
	UTexture2D* Texture = UTexture2D::CreateTransient(Decoder->GetWidth(), Decoder->GetHeight(), PF_B8G8R8A8);
	if (!Texture) return nullptr;
	FByteBulkData& Level0 = Texture->PlatformData->Mips[0].BulkData;
	void* Texels = Level0.Lock(LOCK_READ_WRITE);
	if (Texels && Level0.GetBulkDataSize() == Pixels.Num()) std::memcpy(Texels, Pixels.GetData(), Pixels.Num());
	Level0.Unlock();
	Texture->UpdateResource();
	return Texture;
}

void UQuarelShowRoomWidgetElement::OnHold()
{
	HoldTimer.Invalidate();
	if (!HoveredWidget) return;
	bHeld = true;
	Tint(NormalColor);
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
	return FReply::Unhandled();
}

FReply UQuarelShowRoomWidgetElement::NativeOnTouchMoved(const FGeometry&, const FPointerEvent& Event)
{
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
	CancelHold();
	bHeld = false;
	bMoved = false;
	Tint(NormalColor);
}

void UQuarelShowRoomWidgetElement::Tint(const FLinearColor& Color)
{
	if (Frame) Frame->Background.TintColor = FSlateColor(Color);
}

void UQuarelShowRoomWidgetElement::CancelHold()
{
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(HoldTimer);
	HoldTimer.Invalidate();
}
