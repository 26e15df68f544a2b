#pragma once

// The radial menu of sector buttons shared by the HUD's general menu.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

class UBorder;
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

// One sector button, as its owner describes it. Direction points outwards
// from the centre (x right, y up); Offset moves the sector's apex by a
// fraction of the menu's size (x right, y down).
struct FCircleMenuButton
{
	FVector2D Direction = FVector2D::ZeroVector;
	// 1 - cos(half the sector's opening angle).
	float ConeAngle = 0.0f;
	FVector2D Offset = FVector2D::ZeroVector;
	UTexture2D* Icon = nullptr;
	UTexture2D* ToggledIcon = nullptr;
	UImage* IconImage = nullptr;
	UBorder* SectorBorder = nullptr;
	UMaterialInstanceDynamic* SectorMaterial = nullptr;
	bool bToggleButton = false;
	bool bToggled = false;
	int32 Index = -1;
	// Shown in the centre while the button is hovered.
	FString Label;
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
	// A toggle button that is on; false for an index without a record.
	bool IsButtonActive(int32 Index) const;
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
