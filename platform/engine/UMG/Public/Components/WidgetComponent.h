#pragma once

// UWidgetComponent: a user widget shown on a plane in the world.
//
// The plane faces the component's +X. Seen from the front, the widget's x
// runs along the component's -Y and its y (down) along -Z, one widget unit
// per unit length before the component's scale; the pivot (fractions of the
// draw size) sits at the component's origin. The widget lives in a window of
// its own, of the draw size, so its geometry starts at (0, 0) there.
// Collision is a thin box over the plane.
//
// Drawn while it has a widget and is shown: its scene proxy is a quad of
// the draw size over the plane, both faces when two-sided, else only the
// front (seen from +X). The quad shows the widget's paint record as the
// widget painter draws it at the draw size (a texel per widget unit, at
// most 8192 a side) into a transient texture the component owns; it is
// painted right before each picture of the world is taken
// (Rendering/SceneDrawer.h), never by frames, and uploaded again only when
// its pixels changed. The material is slot 0's when one is set (its blend
// mode then holds), else the engine's widget material for the blend mode:
// translucent, masked (what is less than a third opaque is cut) or opaque.
// Either way the drawn one is an instance of it with the texture as its
// "SlateUI" parameter, unlit.

#include "Blueprint/UserWidget.h"
#include "Components/MeshComponent.h"

class UMaterialInstanceDynamic;
class UTexture2D;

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
	~UWidgetComponent() override;

	// The widget shown (none clears it); its geometry becomes the window's.
	void SetWidget(UUserWidget* InWidget);
	UUserWidget* GetUserWidgetObject() const { return Widget; }

	void SetDrawSize(FVector2D Size);
	FVector2D GetDrawSize() const { return DrawSize; }
	void SetTwoSided(bool bWantTwoSided);
	void SetBlendMode(EWidgetBlendMode NewBlendMode);
	EWidgetBlendMode GetBlendMode() const { return BlendMode; }
	void SetTranslucentSortPriority(int32 NewPriority) { TranslucencySortPriority = NewPriority; }

	// A world point (on the plane or near it) in widget units.
	void GetLocalHitLocation(FVector WorldHitLocation, FVector2D& OutLocalHitLocation) const;

	// Redraws asked of the widget's window since the component was made.
	void RequestRedraw() { ++RedrawCount; }

	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

	// Slot 0's material, else the engine's widget material for the blend mode.
	int32 GetNumMaterials() const override { return 1; }
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	// What the quad is drawn with and shows; null until its first proxy and picture.
	UMaterialInstanceDynamic* GetMaterialInstance() const { return Drawn.Material; }
	UTexture2D* GetWidgetTexture() const { return Drawn.Texture; }
	// Paints the widget into the texture (made again when the draw size
	// changed) unless its paint record, font and brush textures are those
	// it was last painted from, uploading it only when a pixel changed; the
	// picture path calls it before each picture of the world.
	void DrawWidgetToTexture();

	FPrimitiveSceneProxy* CreateSceneProxy() override;
	void CreateRenderState_Concurrent() override;
	void DestroyRenderState_Concurrent() override;

private:
	void UpdateWidgetGeometry();
	// The instance of GetMaterial(0) the proxy draws with, made again when that material changed.
	UMaterialInstanceDynamic* UpdateMaterialInstance();

	// What is drawn for pictures belongs to one component: a copy starts without it.
	struct FDrawnWidget
	{
		FDrawnWidget() = default;
		FDrawnWidget(const FDrawnWidget&) {}
		FDrawnWidget& operator=(const FDrawnWidget&) { return *this; }
		UTexture2D* Texture = nullptr;
		UMaterialInstanceDynamic* Material = nullptr;
		// The material the instance was made of.
		UMaterialInterface* Parent = nullptr;
		// What the texture was last painted from.
		bool bPainted = false;
		TArray<FSlateDrawElement> Elements;
		TArray<int32> ResourceUpdates;
		uint64 FontId = 0;
	};

	UPROPERTY()
	UUserWidget* Widget = nullptr;
	FVector2D DrawSize = FVector2D(500.0f, 500.0f);
	FVector2D Pivot = FVector2D(0.5f, 0.5f);
	bool bIsTwoSided = false;
	EWidgetBlendMode BlendMode = EWidgetBlendMode::Masked;
	int32 TranslucencySortPriority = 0;
	int32 RedrawCount = 0;
	FDrawnWidget Drawn;
};
