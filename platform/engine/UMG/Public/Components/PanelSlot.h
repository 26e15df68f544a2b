#pragma once

// The place of one child in a panel: its alignment in the space the panel
// gives it and the padding around it (Fill and none unless the slot class
// says otherwise); panels with more options derive from it.

#include "Components/Widget.h"
#include "Layout/Margin.h"

UCLASS()
class UPanelSlot : public UObject
{
	GENERATED_BODY(UPanelSlot, UObject)

public:
	void SetHorizontalAlignment(EHorizontalAlignment InAlignment) { UWidget::SetLayoutField(HorizontalAlignment, InAlignment); }
	void SetVerticalAlignment(EVerticalAlignment InAlignment) { UWidget::SetLayoutField(VerticalAlignment, InAlignment); }
	void SetPadding(const FMargin& InPadding) { UWidget::SetLayoutField(Padding, InPadding); }
	EHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	EVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	const FMargin& GetPadding() const { return Padding; }

	// Set by the panel as it adds and removes children.
	UPROPERTY()
	UPanelWidget* Parent = nullptr;
	UPROPERTY()
	UWidget* Content = nullptr;

protected:
	// Layout reads them: only the setters change them (see UWidget::GetLayoutEpoch).
	EHorizontalAlignment HorizontalAlignment = HAlign_Fill;
	EVerticalAlignment VerticalAlignment = VAlign_Fill;
	FMargin Padding;
};
