#pragma once

// The radial menu: a centre logo and a ring of sector buttons, hovered by
// the direction from the menu's centre to the pointer. Its owner creates
// the buttons by index and receives clicks as button indices.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"

class UBorder;
class UCurveFloat;
class UImage;
class UMaterial;
class UMaterialInstanceDynamic;
class UOverlay;
class UTextBlock;
class UTexture2D;
class UWidget;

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

// One sector button. The owner sets the geometry and icons; the menu fills
// the three widget fields when it is first constructed.
struct FCircleMenuButton
{
	// Unit direction of the sector's middle line, outwards (x right, y up).
	FVector2D Direction = FVector2D::ZeroVector;
	// 1 - cos(half the sector's opening angle).
	float ConeAngle = 0.0f;
	// The sector's apex moved by a fraction of the menu's size (x right, y down).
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

DECLARE_DELEGATE(FCircleMenuEvent);
DECLARE_DELEGATE_OneParam(FCircleMenuButtonClicked, int32);

UCLASS()
class UQuarelCircleMenuWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelCircleMenuWidget, UQuarelUserWidget)

public:
	UQuarelCircleMenuWidget();

	FCircleMenuEvent OnButtonsShown;
	FCircleMenuEvent OnLogoClicked;
	FCircleMenuButtonClicked OnButtonClicked;

	// A new record at Index (replacing one there; the list grows with empty
	// entries up to it), toggled off; null for a negative index.
	TSharedPtr<FCircleMenuButton> CreateCircleButton(int32 Index, FString Text, bool bToggle);
	// Shows or hides the ring, sector by sector when animated.
	void ShowButtons(bool bShow, bool bAnimate);
	// Ignored for a button that does not toggle or an index without a record.
	void SetToggleButton(int32 Index, bool bOn);
	// A toggle button that is on; false for an index without a record.
	bool IsButtonActive(int32 Index) const;
	void SetLogoAsButton(bool bLogoButton) { bLogoAsButton = bLogoButton; }
	// The hovered logo or sector border, or null.
	UWidget* GetHoveredWidget() const;
	// Taken by a sector the next time its alpha is set.
	void SetCircleAlpha(float Normal, float Active);
	// Taken by a sector the next time its toggle state is applied.
	void SetCircleColor(FLinearColor Color) { CircleColor = Color; }
	// Inside the active disc: the ring, or only the logo while it is hidden.
	bool IsValidHit(FVector2D Position) const;

	const TArray<TSharedPtr<FCircleMenuButton>>& GetButtons() const { return Buttons; }
	// The icon a button is drawn with: the toggled one while on.
	UTexture2D* GetButtonIcon(int32 Index) const;

protected:
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	UFUNCTION(BlueprintImplementableEvent)
	void ShowLogo(bool bShow) { ProcessEventByName(this, TEXT("ShowLogo"), bShow); }
	UFUNCTION(BlueprintImplementableEvent)
	void SetLogoColor(FLinearColor Color) { ProcessEventByName(this, TEXT("SetLogoColor"), Color); }

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* CircleBorder = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UOverlay* CircleOverlay = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* CircleLogo = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* CircleCenterText = nullptr;

private:
	void SetupCircleMenu();
	void ResetState();
	void UpdateToggleButtonState(TSharedPtr<FCircleMenuButton> Button);
	void TickAnimation(float DeltaTime);
	bool PlayShowButtonsAnimation(float DeltaTime, bool bInvert);
	bool PlayButtonClickAnimation(float DeltaTime);
	void StopButtonClickAnimation();
	// The first button whose cone holds the pointer, seen from its apex.
	TSharedPtr<FCircleMenuButton> FindButtonAt(const FGeometry& MyGeometry, const FVector2D& Pointer) const;

	TArray<TSharedPtr<FCircleMenuButton>> Buttons;
	UMaterial* BaseMaterial = nullptr;
	UPROPERTY()
	UCurveFloat* ShowAnimationCurve = nullptr;
	TWeakPtr<FCircleMenuButton> HoveredButton;
	bool bShowAnimating = false;
	bool bHideAnimating = false;
	bool bClickAnimating = false;
	TWeakPtr<FCircleMenuButton> ClickedButton;
	bool bLogoAsButton = false;
	bool bLogoHovered = false;
	float NormalAlpha = 0.45f;
	float ActiveAlpha = 0.7f;
	FLinearColor CircleColor = FLinearColor::White;
};
