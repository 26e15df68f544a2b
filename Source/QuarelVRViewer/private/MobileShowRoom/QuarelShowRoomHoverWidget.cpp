/*
 * Fills the popup's layout children from a package record and runs one open and close cycle.
 * ShowPackageInfo stores the package ID and the panel it disables; OnCloseWidget, reached from
 * either button, clears both before the hide animation plays. Leaving the viewport is a separate
 * last step, so the popup can still take clicks while it fades.
 */
#include "MobileShowRoom/QuarelShowRoomHoverWidget.h"

#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/PanelWidget.h"
#include "Components/TextBlock.h"

DEFINE_UCLASS(UQuarelShowRoomHoverWidget)
DEFINE_UFUNCTION(UQuarelShowRoomHoverWidget, OnCloseWidget)
DEFINE_UFUNCTION(UQuarelShowRoomHoverWidget, OnDelete)
DEFINE_UFUNCTION(UQuarelShowRoomHoverWidget, OnHideAnimationEnded)
DEFINE_UFUNCTION(UQuarelShowRoomHoverWidget, OnShowAnimationEnded)
DEFINE_UFUNCTION_EVENT(UQuarelShowRoomHoverWidget, StopShowHideAnimation)
DEFINE_UFUNCTION_EVENT(UQuarelShowRoomHoverWidget, PlayHideAnimation)
DEFINE_UFUNCTION_EVENT(UQuarelShowRoomHoverWidget, PlayShowAnimation)

void UQuarelShowRoomHoverWidget::NativeConstruct()
{
	Super::NativeConstruct();
	// A layout without one of these children leaves it out.
	DateTextBlock = Cast<UTextBlock>(GetWidgetFromName(TEXT("Date")));
	PublisherTextBlock = Cast<UTextBlock>(GetWidgetFromName(TEXT("Publisher")));
	TitleTextBlock = Cast<UTextBlock>(GetWidgetFromName(TEXT("Title")));
	SceneTexImage = Cast<UImage>(GetWidgetFromName(TEXT("SceneTexture")));
	CloseDialogButton = Cast<UButton>(GetWidgetFromName(TEXT("Button_144")));
	DeleteButton = Cast<UButton>(GetWidgetFromName(TEXT("DeleteButtonUI")));
	// Each construction binds again; bind once.
	if (CloseDialogButton && !CloseDialogButton->OnClicked.IsAlreadyBound(this, &UQuarelShowRoomHoverWidget::OnCloseWidget))
	{
		CloseDialogButton->OnClicked.AddDynamic(this, &UQuarelShowRoomHoverWidget::OnCloseWidget);
	}
	if (DeleteButton && !DeleteButton->OnClicked.IsAlreadyBound(this, &UQuarelShowRoomHoverWidget::OnDelete))
	{
		DeleteButton->OnClicked.AddDynamic(this, &UQuarelShowRoomHoverWidget::OnDelete);
	}
}

void UQuarelShowRoomHoverWidget::ShowPackageInfo(const FPackageData& Data, UTexture2D* Texture, UPanelWidget* Panel)
{
	// Adding to the viewport runs NativeConstruct, which looks up the children used below, so it
	// has to come before the texts are set.
	if (!IsInViewport()) AddToViewport(0);
	WidgetToDisable = Panel;
	if (Panel) Panel->SetIsEnabled(false);
	if (DateTextBlock) DateTextBlock->SetText(FText::FromString(Data.Date));
	if (PublisherTextBlock) PublisherTextBlock->SetText(FText::FromString(Data.Publisher));
	if (TitleTextBlock) TitleTextBlock->SetText(FText::FromString(Data.Title));
	if (SceneTexImage) SceneTexImage->SetBrushFromTexture(Texture, true);
	PackageID = Data.ID;
	PlayShowAnimation();
}

// UQuarelShowRoomWidget asks for this right after creating the popup, when SceneTexImage may still
// be null, so the child is looked up by name.
FVector2D UQuarelShowRoomHoverWidget::GetPreviewArea() const
{
	const UWidget* Area = GetWidgetFromName(TEXT("SceneTexture"));
	return Area ? Area->GetDesiredSizeOverride() : FVector2D(0.0f, 0.0f);
}

void UQuarelShowRoomHoverWidget::OnCloseWidget()
{
	// With the ID emptied here, a second press on delete during the hide animation deletes
	// nothing.
	PackageID = FString();
	if (WidgetToDisable)
	{
		WidgetToDisable->SetIsEnabled(true);
		WidgetToDisable = nullptr;
	}
	PlayHideAnimation();
}

void UQuarelShowRoomHoverWidget::OnDelete()
{
	// The delegate runs before OnCloseWidget, which empties the ID. Without an ID or a bound
	// delegate the popup only closes.
	if (!PackageID.IsEmpty() && DeletePackageDelegate.IsBound()) DeletePackageDelegate.Execute(FString(PackageID));
	OnCloseWidget();
}

void UQuarelShowRoomHoverWidget::OnHideAnimationEnded()
{
	if (IsInViewport()) RemoveFromViewport();
}
