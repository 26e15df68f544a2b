#include "Components/WidgetComponent.h"

#include "Blueprint/WidgetInput.h"

#include <algorithm>

DEFINE_UCLASS(UWidgetComponent)

namespace
{
// Half the plane's thickness: enough for traces to meet it from either side.
constexpr float PlaneHalfThickness = 0.01f;
}

UWidgetComponent::UWidgetComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

UWidgetComponent::UWidgetComponent(const FObjectInitializer& ObjectInitializer) : UMeshComponent(ObjectInitializer)
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UWidgetComponent::SetWidget(UUserWidget* InWidget)
{
	if (InWidget != Widget)
	{
		ReleaseWidget();
		Widget = InWidget;
		if (Widget && IsValid(Widget) && !Widget->IsInViewport())
		{
			bConstructedWidget = true;
			Widget->NativeConstruct();
		}
	}
	UpdateWidgetGeometry();
	RequestRedraw();
}

void UWidgetComponent::ReleaseWidget()
{
	if (bConstructedWidget && Widget && IsValid(Widget)) Widget->NativeDestruct();
	bConstructedWidget = false;
}

void UWidgetComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	// A widget the viewport constructed ticks with the viewport.
	if (bConstructedWidget && Widget && IsValid(Widget)) FWidgetInput::Tick(Widget, DeltaTime);
}

void UWidgetComponent::SetDrawSize(FVector2D Size)
{
	DrawSize = FVector2D(std::max(0.0f, Size.X), std::max(0.0f, Size.Y));
	UpdateWidgetGeometry();
	UpdateBounds();
	MarkRenderStateDirty();
}

void UWidgetComponent::SetPivot(const FVector2D& InPivot)
{
	Pivot = InPivot;
	UpdateBounds();
	MarkRenderStateDirty();
}

void UWidgetComponent::UpdateWidgetGeometry()
{
	if (Widget && IsValid(Widget)) Widget->SetCachedGeometry(FGeometry(DrawSize, FVector2D(0.0f, 0.0f)));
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
