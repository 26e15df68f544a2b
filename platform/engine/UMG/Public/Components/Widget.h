#pragma once

// UWidget: one element of a widget layout. Elements of a widget blueprint
// are made with their user widget (outer: the user widget, name: the
// element's name in the layout). A widget added to a panel sits in one of
// its slots.

#include "CoreUObject.h"
#include "Layout/Geometry.h"
#include "Styling/SlateTypes.h"

class UPanelSlot;
class UPanelWidget;
class UUserWidget;

// A widget's render transform (applied after layout, about its middle).
struct FWidgetTransform
{
	FVector2D Translation = FVector2D(0.0f, 0.0f);
	FVector2D Scale = FVector2D(1.0f, 1.0f);
};

UCLASS()
class UWidget : public UObject
{
	GENERATED_BODY(UWidget, UObject)

public:
	// The user widget whose layout holds this element (null for a user
	// widget that is not inside another).
	UUserWidget* GetOwningUserWidget() const;

	// The slot of the panel holding this widget; null outside a panel.
	UPROPERTY()
	UPanelSlot* Slot = nullptr;
	UPanelWidget* GetParent() const;

	ESlateVisibility GetVisibility() const { return Visibility; }
	void SetVisibility(ESlateVisibility InVisibility) { Visibility = InVisibility; }
	bool GetIsEnabled() const { return bIsEnabled; }
	void SetIsEnabled(bool bInIsEnabled) { bIsEnabled = bInIsEnabled; }
	// False when this widget or a panel it sits in is disabled: it takes no input.
	bool IsInteractable() const;
	// The pointer is over the widget (headless: as the input stand-in last said).
	bool IsHovered() const { return bHovered; }

	const FWidgetTransform& GetRenderTransform() const { return RenderTransform; }
	void SetRenderScale(const FVector2D& Scale) { RenderTransform.Scale = Scale; }
	void SetRenderTranslation(const FVector2D& Translation) { RenderTransform.Translation = Translation; }

	// The geometry of the last layout; headless, what SetCachedGeometry set.
	const FGeometry& GetCachedGeometry() const { return CachedGeometry; }
	void SetCachedGeometry(const FGeometry& Geometry) { CachedGeometry = Geometry; }

private:
	FWidgetTransform RenderTransform;
	FGeometry CachedGeometry;
	ESlateVisibility Visibility = ESlateVisibility::Visible;
	bool bIsEnabled = true;
	bool bHovered = false;
	friend struct FWidgetInput;
};
