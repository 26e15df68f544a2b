#pragma once

// UProgressBar: a fraction shown as a filled part of its box, from its left
// edge, in its fill colour; nothing is drawn for 0 (or less, or not a
// number) and the whole box for 1 or more. It asks for no size of its own
// (a layout gives it one).

#include "Components/Widget.h"

UCLASS()
class UProgressBar : public UWidget
{
	GENERATED_BODY(UProgressBar, UWidget)

public:
	void SetPercent(float InPercent) { SetLayoutField(Percent, InPercent); }
	float GetPercent() const { return Percent; }
	void SetFillColorAndOpacity(const FLinearColor& InColor) { SetLayoutField(FillColorAndOpacity, InColor); }
	const FLinearColor& GetFillColorAndOpacity() const { return FillColorAndOpacity; }

	void Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;

private:
	float Percent = 0.0f;
	FLinearColor FillColorAndOpacity = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
};
