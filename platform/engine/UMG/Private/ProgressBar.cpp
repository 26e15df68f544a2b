/*
 * Draws progress as a single box that grows from the left edge, and draws nothing at zero.
 */
#include "Components/ProgressBar.h"

#include "Blueprint/WidgetLayoutInputs.h"

DEFINE_UCLASS(UProgressBar)

void UProgressBar::Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const
{
	// The negated test also stops a NaN. Above 1 the bar stays full; 0.25 of 200 pixels fills 50.
	if (!(Percent > 0.0f)) return;
	const float Filled = Percent < 1.0f ? Percent : 1.0f;
	const FVector2D Size = MyGeometry.GetAbsoluteSize();
	OutElements.AddBox(Layer, GetPaintName(), MyGeometry.GetAbsolutePosition(), FVector2D(Size.X * Filled, Size.Y), FString(), FillColorAndOpacity);
}

void UProgressBar::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.Add(Percent);
	Inputs.Add(FillColorAndOpacity);
	Inputs.AddPaintName(*this);
}
