#pragma once

// The screen of the two AR modes: AR itself and the mechanical 3D view
// offered beside it. A main menu that slides open and closed, the editing
// tools (visual only: the AR pawn places the model), a one-to-one toggle
// that also shows the last capture, back, exit, help, a switch between the
// two modes, and a capture of the scene from the AR camera's view.
//
// The HUD keeps one instance per mode and tells each which mode it serves
// before putting it on screen.

#include "CoreMinimal.h"
#include "GUI/QuarelUserWidget.h"
#include "QuarelViewerEnums.h"
#include "Styling/SlateTypes.h"
#include "UObject/WeakObjectPtr.h"

class AQuarelARPawn;
class UBorder;
class UButton;
class UTextBlock;
class UTexture2D;
class UWidgetAnimation;

UCLASS()
class UQuarelARWidget : public UQuarelUserWidget
{
	GENERATED_BODY(UQuarelARWidget, UQuarelUserWidget)

public:
	UQuarelARWidget();
	~UQuarelARWidget() override = default;

	// Children of the layout with these names.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* MainMenuButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* MoveButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* RotateButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ScaleButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ZOrderButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ResetButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* OneToOneButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* BackButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* ExitButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* HelpButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* SwitchButton = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UButton* CaptureButton = nullptr;
	// Content of the layout; the class does not write them.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* ScaleText = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* WidthText = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* HeightText = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UTextBlock* DepthText = nullptr;
	// Frame and shadow of each editing tool.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* MoveBorder = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* MoveBorderShadow = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* RotateBorder = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* RotateBorderShadow = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* ScaleBorder = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* ScaleBorderShadow = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* MainMenuBorder = nullptr;
	// The part of the main menu that only AR shows.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* ARMainMenuBorder = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* MeasurmentBorder = nullptr;
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UBorder* OneToOneBorder = nullptr;
	// Forward opens the main menu, reverse closes it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	UWidgetAnimation* MainMenuAnimation = nullptr;

	// Click handlers, bound by name.
	UFUNCTION()
	void OnMainMenuPressed();
	UFUNCTION()
	void OnMovePressed();
	UFUNCTION()
	void OnRotatePressed();
	UFUNCTION()
	void OnZOrderPressed();
	UFUNCTION()
	void OnScalePressed();
	UFUNCTION()
	void OnResetPressed();
	UFUNCTION()
	void OnOneToOnePressed();
	UFUNCTION()
	void OnBackButtonPressed();
	UFUNCTION()
	void OnExitButtonPressed();
	UFUNCTION()
	void OnHelpButtonPressed();
	UFUNCTION()
	void OnSwitchButtonPressed();
	UFUNCTION()
	void OnCaptureButtonPressed();

	// Which AR mode this instance serves; read when it is next constructed.
	void SetNavigationMode(ENavigationMode Mode) { ARNavigationMode = Mode; }
	ENavigationMode GetNavigationMode() const { return ARNavigationMode; }

	void InetiateButtonBordersStyles();
	// All four state brushes of the button show the texture. No button or
	// no texture (content that did not load): the button keeps its style.
	void SetButtonStyle(UButton* Button, UTexture2D* Texture, FVector2D ImageSize);

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	enum class EEditingTool : uint8
	{
		Move,
		Rotate,
		Scale
	};
	// Marks the tool's frame, shadow and button; the others look unchosen.
	void SelectTool(EEditingTool Tool);
	void BindButtons();
	void UnbindButtons();
	// The AR pawn while it lives; none once it is gone.
	AQuarelARPawn* GetARPawn() const;

	bool bOneToOne = false;
	ENavigationMode ARNavigationMode = ENavigationMode::eNone;
	// Found at construction in AR. Weak: a mode switch destroys the pawn
	// while this instance lives on.
	TWeakObjectPtr<AQuarelARPawn> ARPawn;
	UTexture2D* MoveOffTexture = nullptr;
	UTexture2D* MoveOnTexture = nullptr;
	UTexture2D* ScaleOffTexture = nullptr;
	UTexture2D* ScaleOnTexture = nullptr;
	UTexture2D* RotateOffTexture = nullptr;
	UTexture2D* RotateOnTexture = nullptr;
	UTexture2D* OneToOneTexture = nullptr;
	UTexture2D* FitToMarkerTexture = nullptr;
	UTexture2D* ARViewTexture = nullptr;
	UTexture2D* View3DTexture = nullptr;
	UTexture2D* CaptureCameraTexture = nullptr;
	FLinearColor SelectedColor = FLinearColor(0.250158f, 0.491021f, 0.871367f, 1.0f);
	FLinearColor UnselectedColor = FLinearColor(1.0f, 1.0f, 1.0f, 0.0f);
	FSlateBrush SelectedBrush;
	FSlateBrush UnselectedBrush;
	bool bMainMenuOpen = false;
};
