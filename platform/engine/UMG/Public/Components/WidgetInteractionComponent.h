#pragma once

// UWidgetInteractionComponent: a virtual pointer for widgets in the world.
//
// With the custom source the pointer goes where SetCustomHitResult says: a
// hit on a widget component within InteractionDistance moves the pointer to
// that widget's local hit point (leaving the widget it was over before);
// any other hit leaves it. Pointer keys press and release over the widget
// under the pointer. Other sources (tracing from the component itself) are
// not simulated headless. Every hit and key is recorded for tests.

#include "Components/SceneComponent.h"
#include "GameFramework/InputCoreTypes.h"

class UWidgetComponent;

UENUM()
enum class EWidgetInteractionSource : uint8
{
	World,
	Mouse,
	CenterScreen,
	Custom,
};

UCLASS()
class UWidgetInteractionComponent : public USceneComponent
{
	GENERATED_BODY(UWidgetInteractionComponent, USceneComponent)

public:
	UWidgetInteractionComponent() = default;
	explicit UWidgetInteractionComponent(const FObjectInitializer& ObjectInitializer) : USceneComponent(ObjectInitializer) {}
	UWidgetInteractionComponent(const UWidgetInteractionComponent& Other) = default;

	EWidgetInteractionSource InteractionSource = EWidgetInteractionSource::World;
	float InteractionDistance = 500.0f;

	void SetCustomHitResult(const FHitResult& HitResult);
	// False when no widget is under the pointer.
	bool PressPointerKey(FKey Key);
	bool ReleasePointerKey(FKey Key);

	UWidgetComponent* GetHoveredWidgetComponent() const { return HoveredWidgetComponent.Get(); }

	// What happened, in order: "hit <component> (x, y)", "miss",
	// "press <key>", "release <key>" (a key over no widget adds " (none)").
	const TArray<FString>& GetEventRecord() const { return EventRecord; }

private:
	void Leave();

	FHitResult LastHit;
	TWeakObjectPtr<UWidgetComponent> HoveredWidgetComponent;
	FVector2D LocalHitLocation = FVector2D(0.0f, 0.0f);
	TArray<FString> EventRecord;
};
