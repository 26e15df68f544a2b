#include "Components/WidgetInteractionComponent.h"

#include "Blueprint/WidgetInput.h"
#include "Components/WidgetComponent.h"

DEFINE_UCLASS(UWidgetInteractionComponent)

void UWidgetInteractionComponent::SetCustomHitResult(const FHitResult& HitResult)
{
	if (InteractionSource != EWidgetInteractionSource::Custom) return;
	LastHit = HitResult;
	UWidgetComponent* Target = Cast<UWidgetComponent>(HitResult.GetComponent());
	if (!HitResult.bBlockingHit || HitResult.Distance > InteractionDistance) Target = nullptr;
	if (!Target || !Target->GetUserWidgetObject())
	{
		Leave();
		EventRecord.Add(TEXT("miss"));
		return;
	}

	FVector2D Local;
	Target->GetLocalHitLocation(HitResult.Location, Local);
	UUserWidget* Widget = Target->GetUserWidgetObject();
	if (HoveredWidgetComponent.Get() != Target)
	{
		Leave();
		HoveredWidgetComponent = Target;
		FWidgetInput::MouseEnter(Widget, Local);
	}
	LocalHitLocation = Local;
	FWidgetInput::MouseMove(Widget, Local);
	Target->RequestRedraw();
	EventRecord.Add(FString::Printf(TEXT("hit %s (%.1f, %.1f)"), *Target->GetName(), Local.X, Local.Y));
}

void UWidgetInteractionComponent::Leave()
{
	if (UWidgetComponent* Previous = HoveredWidgetComponent.Get())
	{
		if (UUserWidget* Widget = Previous->GetUserWidgetObject()) FWidgetInput::MouseLeave(Widget);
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
	FWidgetInput::MouseButtonDown(Widget, LocalHitLocation, Key);
	Target->RequestRedraw();
	return true;
}

bool UWidgetInteractionComponent::ReleasePointerKey(FKey Key)
{
	UWidgetComponent* Target = HoveredWidgetComponent.Get();
	UUserWidget* Widget = Target ? Target->GetUserWidgetObject() : nullptr;
	EventRecord.Add(FString::Printf(TEXT("release %s%s"), *Key.ToString(), Widget ? TEXT("") : TEXT(" (none)")));
	if (!Widget) return false;
	FWidgetInput::MouseButtonUp(Widget, LocalHitLocation, Key);
	Target->RequestRedraw();
	return true;
}
