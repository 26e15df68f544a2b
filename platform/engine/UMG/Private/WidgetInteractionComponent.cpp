/*
 * Turns hit results supplied by the caller into pointer events in the window of the widget
 * component that was hit. A hit has to come first: it stores the component and the local point
 * that later presses and releases use. Misses, hits and key calls are also written to EventRecord
 * in the order they happen.
 */
#include "Components/WidgetInteractionComponent.h"

#include "Blueprint/WidgetWindow.h"
#include "Components/WidgetComponent.h"

DEFINE_UCLASS(UWidgetInteractionComponent)

void UWidgetInteractionComponent::SetCustomHitResult(const FHitResult& HitResult)
{
	// With another interaction source the call changes nothing, not even LastHit or the record.
	if (InteractionSource != EWidgetInteractionSource::Custom) return;
	LastHit = HitResult;
	UWidgetComponent* Target = Cast<UWidgetComponent>(HitResult.GetComponent());
	// A hit at exactly InteractionDistance still counts; one beyond it is treated as a miss.
	if (!HitResult.bBlockingHit || HitResult.Distance > InteractionDistance) Target = nullptr;
	if (!Target || !Target->GetUserWidgetObject())
	{
		Leave();
		EventRecord.Add(TEXT("miss"));
		return;
	}

	FVector2D Local;
	Target->GetLocalHitLocation(HitResult.Location, Local);
	// Moving within one component does not leave it first, so widgets under both points stay
	// hovered without a leave and enter pair.
	if (HoveredWidgetComponent.Get() != Target)
	{
		Leave();
		HoveredWidgetComponent = Target;
	}
	LocalHitLocation = Local;
	// Through the component's window: the widget under the point is entered and moved over.
	if (FWidgetWindow* Window = FWidgetWindow::ForWidget(Target->GetUserWidgetObject())) Window->MouseMove(Local);
	Target->RequestRedraw();
	EventRecord.Add(FString::Printf(TEXT("hit %s (%.1f, %.1f)"), *Target->GetName(), Local.X, Local.Y));
}

void UWidgetInteractionComponent::Leave()
{
	if (UWidgetComponent* Previous = HoveredWidgetComponent.Get())
	{
		// ForWidget gives null when the component no longer has a valid widget, so there is then
		// no window to leave.
		if (FWidgetWindow* Window = FWidgetWindow::ForWidget(Previous->GetUserWidgetObject())) Window->PointerLeave();
		Previous->RequestRedraw();
	}
	HoveredWidgetComponent = nullptr;
}

bool UWidgetInteractionComponent::PressPointerKey(FKey Key)
{
	UWidgetComponent* Target = HoveredWidgetComponent.Get();
	UUserWidget* Widget = Target ? Target->GetUserWidgetObject() : nullptr;
	EventRecord.Add(FString::Printf(TEXT("press %s%s"), *Key.ToString(), Widget ? TEXT("") : TEXT(" (none)")));
	if (!Widget) return false;
	if (FWidgetWindow* Window = FWidgetWindow::ForWidget(Widget)) Window->MouseButtonDown(LocalHitLocation, Key);
	Target->RequestRedraw();
	// True means that there was a widget to press, not that it handled the event: the window's
	// reply is not passed on.
	return true;
}

bool UWidgetInteractionComponent::ReleasePointerKey(FKey Key)
{
	UWidgetComponent* Target = HoveredWidgetComponent.Get();
	UUserWidget* Widget = Target ? Target->GetUserWidgetObject() : nullptr;
	EventRecord.Add(FString::Printf(TEXT("release %s%s"), *Key.ToString(), Widget ? TEXT("") : TEXT(" (none)")));
	if (!Widget) return false;
	if (FWidgetWindow* Window = FWidgetWindow::ForWidget(Widget)) Window->MouseButtonUp(LocalHitLocation, Key);
	Target->RequestRedraw();
	return true;
}
