#pragma once

// The quick-access menu of mobile VR, in the world: a radial menu of four
// buttons (gaze actions, teleport, scene-state list, scenes) around a logo
// that switches gaze interaction, and a second panel with the mini
// showroom. Operated by gaze through the interaction handler; looking down
// steeply opens the ring and holds the menu still, otherwise the ring
// closes and the menu follows the user's heading.

#include "CoreMinimal.h"
#include "GUI/QuarelGUIActor.h"

class UQuarelCircleMenuWidget;
class UQuarelShowRoomWidget;
class UTexture2D;
class UWidget;
class UWidgetComponent;
class UWidgetInteractionComponent;

UCLASS()
class AQuarelFreeInteractionGUIActor : public AQuarelGUIActor
{
	GENERATED_BODY(AQuarelFreeInteractionGUIActor, AQuarelGUIActor)

public:
	AQuarelFreeInteractionGUIActor();

	void BeginPlay() override;

	bool IsActive() override { return true; }
	// Moves the pointer to the hit; counts on the ring's valid area or anywhere on the mini showroom.
	bool OnGUIHit(const FHitResult& Hit) override;
	// The gaze has left the menu: a dwell neither resumes nor stays selected.
	void EndGUIHit() override;
	void OnPress() override;
	void OnRelease() override;
	float GetInteractionProgress(float DeltaTime) override;

	UFUNCTION()
	void OnCloseShowRoom();
	UFUNCTION()
	void OnQuickAccessClick(int32 ButtonID);
	UFUNCTION()
	void OnQuickLogoClicked();
	UFUNCTION()
	void OnShowQuickButtons();

	// The radial menu of the four quick buttons; none for a class that is not a circle menu.
	UQuarelCircleMenuWidget* CreateQuckAccessWidget(TSubclassOf<UQuarelCircleMenuWidget> WidgetClass);
	// Once per frame with the camera's world rotation.
	void UpdateWithView(FQuat ViewRotation, float DeltaSeconds);
	bool IsListPickingButtonActive() const;
	void SetListPickingButtonState(bool bState);

	// The dwell step, shared by every instance: the progress on Target
	// (seconds / 2); above 1 once per dwell, then 0 until the gaze leaves it.
	static float ProcessWidgetInteraction(float DeltaTime, UWidget* Target);

	UWidgetComponent* GetQuickAccessWidget() const { return QuickAccessWidget; }
	UWidgetComponent* GetScenesWidget() const { return ScenesWidget; }
	USceneComponent* GetGUITransformParent() const { return GUITransformParent; }
	UWidgetInteractionComponent* GetWidgetInteraction() const { return WidgetInteraction; }
	UQuarelCircleMenuWidget* GetQuickWidget() const { return QuickWidget; }
	const TArray<UTexture2D*>& GetQuickAccessMenuIcons() const { return QuickAccessMenuIcons; }
	FQuat GetTargetRotation() const { return TargetRotation; }
	bool IsQuickAccessEnabled() const { return bQuickAccessEnabled; }

private:
	void LoadTextureIcons();
	void TurnTowards(const FQuat& Target, float DeltaSeconds);

	UPROPERTY(EditAnywhere)
	UWidgetComponent* QuickAccessWidget = nullptr;
	UPROPERTY(EditAnywhere)
	UWidgetComponent* ScenesWidget = nullptr;
	UPROPERTY()
	USceneComponent* GUIRoot = nullptr;
	UPROPERTY()
	UWidgetInteractionComponent* WidgetInteraction = nullptr;
	UPROPERTY()
	USceneComponent* GUITransformParent = nullptr;
	UPROPERTY()
	UQuarelShowRoomWidget* ShowRoomWidget = nullptr;
	TWeakObjectPtr<UWidgetComponent> HitWidgetComponent;
	// Identity: no target.
	FQuat TargetRotation = FQuat::Identity;
	UPROPERTY()
	TArray<UTexture2D*> QuickAccessMenuIcons;
	UPROPERTY()
	UQuarelCircleMenuWidget* QuickWidget = nullptr;
	bool bQuickAccessEnabled = true;
};
