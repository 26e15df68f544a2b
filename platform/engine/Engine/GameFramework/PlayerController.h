#pragma once

// APlayerController: the controller of a local player: input (UPlayerInput
// and the input stack), the HUD, the camera manager and the player's view.
//
// Each frame (its tick): PlayerTick -> ProcessPlayerInput (the input stack:
// the pawn's input component, then the controller's own on top) ->
// UpdateRotation -> the camera manager's UpdateCamera.

#include "GameFramework/Controller.h"
#include "GameFramework/InputCoreTypes.h"

class AHUD;
class APlayerCameraManager;
class ULocalPlayer;
class UPlayer;
class UPlayerInput;
class UTouchInterface;
class UUserWidget;

// Input modes (recorded on the controller; there is no UI focus here).
struct FInputModeDataBase
{
	virtual ~FInputModeDataBase() = default;
	virtual FString GetDebugDisplayName() const = 0;
};

struct FInputModeGameOnly : FInputModeDataBase
{
	bool bConsumeCaptureMouseDown = true;
	FString GetDebugDisplayName() const override { return TEXT("Game Only"); }
};

enum class EMouseLockMode : uint8
{
	DoNotLock,
	LockOnCapture,
	LockAlways
};

struct FInputModeGameAndUI : FInputModeDataBase
{
	UUserWidget* WidgetToFocus = nullptr;
	EMouseLockMode MouseLockMode = EMouseLockMode::LockOnCapture;
	bool bHideCursorDuringCapture = true;
	FInputModeGameAndUI& SetWidgetToFocus(UUserWidget* InWidget)
	{
		WidgetToFocus = InWidget;
		return *this;
	}
	FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	FInputModeGameAndUI& SetHideCursorDuringCapture(bool InHideCursor)
	{
		bHideCursorDuringCapture = InHideCursor;
		return *this;
	}
	FString GetDebugDisplayName() const override { return TEXT("Game And UI"); }
};

struct FInputModeUIOnly : FInputModeDataBase
{
	UUserWidget* WidgetToFocus = nullptr;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	FString GetDebugDisplayName() const override { return TEXT("UI Only"); }
};

UCLASS()
class APlayerController : public AController
{
	GENERATED_BODY(APlayerController, AController)

public:
	APlayerController();
	explicit APlayerController(const FObjectInitializer& ObjectInitializer) : APlayerController() { (void)ObjectInitializer; }

	UPlayerInput* PlayerInput = nullptr;
	APlayerCameraManager* PlayerCameraManager = nullptr;
	TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;
	// The local player this controller serves (null until SetPlayer).
	UPlayer* Player = nullptr;
	bool bShowMouseCursor = false;
	bool bEnableClickEvents = false;
	bool bEnableTouchEvents = true;
	FRotator RotationInput = FRotator::ZeroRotator;
	float InputYawScale = 2.5f;
	float InputPitchScale = -2.5f;
	float InputRollScale = 1.0f;

	// Player and input set-up.
	void SetPlayer(UPlayer* InPlayer);
	ULocalPlayer* GetLocalPlayer() const;
	bool IsLocalController() const override { return Player != nullptr; }
	virtual void InitInputSystem();
	virtual void SetupInputComponent();
	void SpawnPlayerCameraManager();

	// HUD.
	AHUD* GetHUD() const { return MyHUD; }
	// Destroys the old HUD and spawns one of NewHUDClass (owned by this controller).
	void ClientSetHUD(TSubclassOf<AHUD> NewHUDClass);

	// Input from the platform (tests and drivers feed it here).
	virtual bool InputKey(FKey Key, EInputEvent EventType, float AmountDepressed = 1.0f, bool bGamepad = false);
	virtual bool InputAxis(FKey Key, float Delta, float DeltaTime = 0.0f, int32 NumSamples = 1, bool bGamepad = false);
	virtual bool InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation);
	bool WasInputKeyJustReleased(FKey Key) const;
	// The mouse position in the viewport, false without a local player or mouse.
	bool GetMousePosition(float& LocationX, float& LocationY) const;
	void GetViewportSize(int32& SizeX, int32& SizeY) const;
	void SetInputMode(const FInputModeDataBase& InData);
	// The name of the mode last set ("Game Only", "Game And UI", "UI Only").
	const FString& GetInputModeName() const { return InputModeName; }
	// Recorded (World/EngineRecord.h); there are no on-screen touch controls here.
	void ActivateTouchInterface(UTouchInterface* NewTouchInterface);

	// Per frame.
	void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;
	virtual void PlayerTick(float DeltaTime);
	virtual void ProcessPlayerInput(float DeltaTime, bool bGamePaused);
	virtual void BuildInputStack(TArray<UInputComponent*>& InputStack);
	virtual void UpdateRotation(float DeltaTime);
	void AddYawInput(float Val) { RotationInput.Yaw += Val * InputYawScale; }
	void AddPitchInput(float Val) { RotationInput.Pitch += Val * InputPitchScale; }
	void AddRollInput(float Val) { RotationInput.Roll += Val * InputRollScale; }

	// The player's view.
	void SetViewTarget(AActor* NewViewTarget);
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
	// Screen (pixels, from the top left) to a world ray and back, through the camera manager's view.
	bool DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation, FVector& WorldDirection) const;
	bool ProjectWorldLocationToScreen(FVector WorldLocation, FVector2D& ScreenLocation, bool bPlayerViewportRelative = false) const;

	// Console commands: exec functions of the controller, its pawn, its HUD
	// and the game mode, then the engine's commands (World/Engine.h).
	virtual FString ConsoleCommand(const FString& Command, bool bWriteToLog = true);

	void Possess(APawn* InPawn) override;
	void UnPossess() override;
	void PostInitializeComponents() override;
	void Destroyed() override;

private:
	struct FPlayerView
	{
		int32 SizeX = 0;
		int32 SizeY = 0;
		FVector Location;
		FRotator Rotation;
		float TanHalfFOV = 1.0f;
		float Aspect = 1.0f;
	};
	// The viewport and the camera's view; false without a viewport.
	bool GetView(FPlayerView& Out) const;

	AHUD* MyHUD = nullptr;
	FString InputModeName = TEXT("Game Only");
};
