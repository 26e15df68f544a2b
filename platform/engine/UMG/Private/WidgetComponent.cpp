#include "Components/WidgetComponent.h"

#include "Blueprint/WidgetWindow.h"

#include <algorithm>

DEFINE_UCLASS(UWidgetComponent)

namespace
{
// Half the plane's thickness: enough for traces to meet it from either side.
constexpr float PlaneHalfThickness = 0.01f;
}

void UWidgetComponent::SetWidget(UUserWidget* InWidget)
{
	// The widget window of the component is built around the widget, which
	// is constructed then (and the one it replaces destructed).
	if (Widget != InWidget && Widget && IsValid(Widget)) Widget->Destruct();
	Widget = InWidget;
	if (Widget && IsValid(Widget)) Widget->Construct();
	UpdateWidgetGeometry();
	RequestRedraw();
}

void UWidgetComponent::SetDrawSize(FVector2D Size)
{
	DrawSize = FVector2D(std::max(0.0f, Size.X), std::max(0.0f, Size.Y));
	UpdateWidgetGeometry();
	UpdateBounds();
	MarkRenderStateDirty();
}

void UWidgetComponent::UpdateWidgetGeometry()
{
	if (!Widget || !IsValid(Widget)) return;
	Widget->SetCachedGeometry(FGeometry(DrawSize, FVector2D(0.0f, 0.0f)));
	if (FWidgetWindow* Window = FWidgetWindow::ForWidget(Widget)) Window->SetSize(DrawSize);
}

void UWidgetComponent::GetLocalHitLocation(FVector WorldHitLocation, FVector2D& OutLocalHitLocation) const
{
	const FVector Local = GetComponentTransform().InverseTransformPosition(WorldHitLocation);
	OutLocalHitLocation = FVector2D(Pivot.X * DrawSize.X - Local.Y, Pivot.Y * DrawSize.Y - Local.Z);
}

FBoxSphereBounds UWidgetComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FVector Min(-PlaneHalfThickness, (Pivot.X - 1.0f) * DrawSize.X, (Pivot.Y - 1.0f) * DrawSize.Y);
	const FVector Max(PlaneHalfThickness, Pivot.X * DrawSize.X, Pivot.Y * DrawSize.Y);
	return FBoxSphereBounds(FBox(Min, Max)).TransformBy(LocalToWorld);
}
