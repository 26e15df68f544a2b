#pragma once

// UWidgetComponent: a user widget shown on a plane in the world.
//
// The plane faces the component's +X. Seen from the front, the widget's x
// runs along the component's -Y and its y (down) along -Z, one widget unit
// per unit length before the component's scale; the pivot (fractions of the
// draw size) sits at the component's origin. The widget lives in a window of
// its own, of the draw size, so its geometry starts at (0, 0) there.
// Collision is a thin box over the plane. Nothing is drawn headless.

#include "Blueprint/UserWidget.h"
#include "Components/MeshComponent.h"

UENUM()
enum class EWidgetBlendMode : uint8
{
	Opaque,
	Masked,
	Transparent,
};

UCLASS()
class UWidgetComponent : public UMeshComponent
{
	GENERATED_BODY(UWidgetComponent, UMeshComponent)

public:
	UWidgetComponent() = default;
	explicit UWidgetComponent(const FObjectInitializer& ObjectInitializer) : UMeshComponent(ObjectInitializer) {}
	UWidgetComponent(const UWidgetComponent& Other) = default;

	// The widget shown (none clears it); its geometry becomes the window's.
	void SetWidget(UUserWidget* InWidget);
	UUserWidget* GetUserWidgetObject() const { return Widget; }

	void SetDrawSize(FVector2D Size);
	FVector2D GetDrawSize() const { return DrawSize; }
	void SetTwoSided(bool bWantTwoSided) { bIsTwoSided = bWantTwoSided; }
	void SetBlendMode(EWidgetBlendMode NewBlendMode) { BlendMode = NewBlendMode; }
	EWidgetBlendMode GetBlendMode() const { return BlendMode; }
	void SetTranslucentSortPriority(int32 NewPriority) { TranslucencySortPriority = NewPriority; }

	// A world point (on the plane or near it) in widget units.
	void GetLocalHitLocation(FVector WorldHitLocation, FVector2D& OutLocalHitLocation) const;

	// Redraws asked of the widget's window since the component was made.
	void RequestRedraw() { ++RedrawCount; }

	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

private:
	void UpdateWidgetGeometry();

	UPROPERTY()
	UUserWidget* Widget = nullptr;
	FVector2D DrawSize = FVector2D(500.0f, 500.0f);
	FVector2D Pivot = FVector2D(0.5f, 0.5f);
	bool bIsTwoSided = false;
	EWidgetBlendMode BlendMode = EWidgetBlendMode::Masked;
	int32 TranslucencySortPriority = 0;
	int32 RedrawCount = 0;
};
