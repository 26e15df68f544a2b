#pragma once

// UBorder: a frame drawn with its background brush, tinted by its brush
// colour, around its content (filling it by default). A border that catches
// the pointer answers the presses, releases and touches that reach it, so
// they stop there instead of going on to what lies behind it (the scene).

#include "Components/ContentWidget.h"

UCLASS()
class UBorder : public UContentWidget
{
	GENERATED_BODY(UBorder, UContentWidget)

public:
	void SetBrushFromMaterial(UObject* Material) { SetLayoutField(Background.ResourceObject, Material); }
	void SetBrush(const FSlateBrush& Brush) { SetLayoutField(Background, Brush); }
	const FSlateBrush& GetBrush() const { return Background; }
	// The colour the background brush is drawn with, over the brush's own tint.
	void SetBrushColor(const FLinearColor& Color) { SetLayoutField(BrushColor, Color); }
	const FLinearColor& GetBrushColor() const { return BrushColor; }

	void SetCatchesPointer(bool bCatches) { bCatchesPointer = bCatches; }
	bool CatchesPointer() const { return bCatchesPointer; }

	void Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;
	FReply HandlePointerEvent(EWidgetPointerEvent Event, const FGeometry& MyGeometry, const FPointerEvent& PointerEvent) override;

private:
	FSlateBrush Background;
	FLinearColor BrushColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	bool bCatchesPointer = false;
};
