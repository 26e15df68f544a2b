#pragma once

// UScrollBox: a panel whose children stack from the top, each as wide as
// the box and as tall as it asks, moved up by the scroll offset. Children
// outside the box are neither painted nor hit.

#include "Components/PanelWidget.h"

UCLASS()
class UScrollBox : public UPanelWidget
{
	GENERATED_BODY(UScrollBox, UPanelWidget)

public:
	// Clamped to [0, the children's height beyond the box] at layout.
	void SetScrollOffset(float Offset) { SetLayoutField(ScrollOffset, Offset); }

	FVector2D ComputeDesiredSize() const override;
	void ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const override;
	bool ClipsChildren() const override { return true; }
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;

private:
	float ScrollOffset = 0.0f;
};
