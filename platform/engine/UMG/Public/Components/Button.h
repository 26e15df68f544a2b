#pragma once

// UButton: a clickable element with a style, around its content (centred).
// A left press over it and the release over it again broadcast OnClicked
// (a touch reaches it as the mouse it falls back to). Its style's brush
// follows its state: disabled, pressed, hovered or normal.

#include "Components/ContentWidget.h"
#include "Styling/SlateTypes.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnButtonClickedEvent);

UCLASS()
class UButton : public UContentWidget
{
	GENERATED_BODY(UButton, UContentWidget)

public:
	UPROPERTY(BlueprintAssignable)
	FOnButtonClickedEvent OnClicked;

	void SetStyle(const FButtonStyle& InStyle) { SetLayoutField(WidgetStyle, InStyle); }
	const FButtonStyle& GetStyle() const { return WidgetStyle; }

	void Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;
	FReply HandlePointerEvent(EWidgetPointerEvent Event, const FGeometry& MyGeometry, const FPointerEvent& PointerEvent) override;
	void HandlePointerLeave(const FPointerEvent& PointerEvent) override;

protected:
	UClass* GetSlotClass() const override;

private:
	// The style's brush for the button's state.
	const FSlateBrush& GetStateBrush() const;

	FButtonStyle WidgetStyle;
	bool bPressed = false;
};

UCLASS()
class UButtonSlot : public UPanelSlot
{
	GENERATED_BODY(UButtonSlot, UPanelSlot)

public:
	UButtonSlot()
	{
		HorizontalAlignment = HAlign_Center;
		VerticalAlignment = VAlign_Center;
	}
};
