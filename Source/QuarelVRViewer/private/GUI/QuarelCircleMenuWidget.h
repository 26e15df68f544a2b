#pragma once

// The radial menu of sector buttons shared by the HUD's general menu.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

class UImage;
class UMaterialInstanceDynamic;
class UTexture2D;

// The buttons of the general circle menu, by index.
UENUM(BlueprintType)
enum class EGeneralMenuButtonType : uint8
{
	eFlyView,
	eWalkingView,
	eMechanicalView,
	eHelp,
	eListPicking
};

// One sector button. Direction and offset are 2D vectors of the menu's material.
struct FCircleMenuButton
{
	FVector2D Direction = FVector2D::ZeroVector;
	float Cone = 0.0f;
	FVector2D Offset = FVector2D::ZeroVector;
	UTexture2D* OffIcon = nullptr;
	UTexture2D* OnIcon = nullptr;
	UImage* Image = nullptr;
	UMaterialInstanceDynamic* Material = nullptr;
	bool bToggle = false;
	bool bToggled = false;
	int32 Index = 0;
	FString Text;
};

// Executed with the button's index when the pointer is released over it.
DECLARE_DYNAMIC_DELEGATE_OneParam(FCircleMenuButtonClicked, int32, ButtonIndex);

UCLASS()
class UQuarelCircleMenuWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelCircleMenuWidget, UQuarelUserWidget)

public:
	FCircleMenuButtonClicked OnButtonClicked;

	// A new record at Index (replacing one there; the list grows with empty
	// entries up to it), toggled off; null for a negative index.
	TSharedPtr<FCircleMenuButton> CreateCircleButton(int32 Index, FString Text, bool bToggle);
	// Ignored for a button that does not toggle or an index without a record.
	void SetToggleButton(int32 Index, bool bOn);
	// The show animation (a blueprint event).
	UFUNCTION(BlueprintNativeEvent)
	void ShowButtons(bool bShow, bool bAnimate) { ProcessEventByName(this, TEXT("ShowButtons"), bShow, bAnimate); }
	virtual void ShowButtons_Implementation(bool bShow, bool bAnimate);

	const TArray<TSharedPtr<FCircleMenuButton>>& GetButtons() const { return Buttons; }
	// The icon a button is drawn with: ON while toggled on, else OFF.
	UTexture2D* GetButtonIcon(int32 Index) const;

private:
	TArray<TSharedPtr<FCircleMenuButton>> Buttons;
};
