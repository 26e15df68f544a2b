/*
 * Drives one player: it feeds key, axis and touch events to UPlayerInput, turns the gathered look
 * input into a control rotation, and looks after a camera manager and a HUD. The camera manager is
 * spawned when components are initialised, while SetPlayer creates the input objects; without them
 * input calls return false and ProcessPlayerInput does nothing. Possessing a pawn and setting a
 * player may come in either order, as each restarts the pawn's input once the other is in place.
 * Projection to the screen and back both work from the view that GetView collects.
 */
#include "GameFramework/PlayerController.h"

#include "Components/InputComponent.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/HUD.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerInput.h"
#include "World/Engine.h"
#include "World/EngineRecord.h"
#include "World/World.h"

#include <cmath>

DEFINE_UCLASS(APlayerController)

namespace
{
// Runs an exec function named by the command's first word on Target; the
// rest of the command is its argument (text, a number or a bool).
bool CallExecFunction(UObject* Target, const FString& Name, const FString& Args)
{
	if (!IsValid(Target)) return false;
	UFunction* Function = Target->FindFunction(FName(Name));
	// Only functions flagged as exec can be reached by name; a false result lets ConsoleCommand
	// try its next target.
	if (!Function || !Function->HasAnyFunctionFlags(FUNC_Exec)) return false;
	if (Function->HasSignature<void>())
	{
		TFunctionParmsFor<void> Parms;
		Target->ProcessEvent(Function, Parms);
	}
	else if (Function->HasSignature<void, FString>())
	{
		TFunctionParmsFor<void, FString> Parms(Args);
		Target->ProcessEvent(Function, Parms);
	}
	else if (Function->HasSignature<void, int32>())
	{
		// Text that is not a number converts to 0, and the function still runs.
		TFunctionParmsFor<void, int32> Parms(FCString::Atoi(*Args));
		Target->ProcessEvent(Function, Parms);
	}
	else if (Function->HasSignature<void, float>())
	{
		TFunctionParmsFor<void, float> Parms(FCString::Atof(*Args));
		Target->ProcessEvent(Function, Parms);
	}
	else if (Function->HasSignature<void, bool>())
	{
		// Anything but "true" in any case or "1" counts as false, so "yes" and "2" run the
		// function with false.
		const bool bValue = Args.Equals(TEXT("true"), ESearchCase::IgnoreCase) || Args == TEXT("1");
		TFunctionParmsFor<void, bool> Parms(bValue);
		Target->ProcessEvent(Function, Parms);
	}
	else
	{
		// A signature the console cannot fill is not run.
		return false;
	}
	return true;
}
}

APlayerController::APlayerController()
{
	PrimaryActorTick.bCanEverTick = true;
	PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

void APlayerController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	if (UWorld* World = GetWorld()) World->AddController(this);
	SpawnPlayerCameraManager();
}

void APlayerController::SpawnPlayerCameraManager()
{
	// Repeated calls keep the first camera manager, and a template object, which takes no part in
	// play, gets none.
	if (PlayerCameraManager || IsTemplate()) return;
	UWorld* World = GetWorld();
	if (!World) return;
	FActorSpawnParameters Parameters;
	Parameters.Owner = this;
	UClass* Class = *PlayerCameraManagerClass ? *PlayerCameraManagerClass : APlayerCameraManager::StaticClass();
	PlayerCameraManager = Cast<APlayerCameraManager>(World->SpawnActor(Class, nullptr, nullptr, Parameters));
	// InitializeFor makes this controller the view target, so there is a view before any pawn is
	// possessed.
	if (PlayerCameraManager) PlayerCameraManager->InitializeFor(this);
}

void APlayerController::SetPlayer(UPlayer* InPlayer)
{
	Player = InPlayer;
	if (Player) Player->PlayerController = this;
	InitInputSystem();
	SetupInputComponent();
	// A pawn possessed before there was a player got no input component in Possess, so it gets one
	// now.
	if (APawn* MyPawn = GetPawn()) MyPawn->PawnClientRestart();
}

ULocalPlayer* APlayerController::GetLocalPlayer() const
{
	return Cast<ULocalPlayer>(Player);
}

void APlayerController::InitInputSystem()
{
	// Like SetupInputComponent, this keeps what exists, so a second SetPlayer loses neither
	// mappings nor bindings.
	if (!PlayerInput) PlayerInput = NewObject<UPlayerInput>(this, TEXT("PlayerInput"));
}

void APlayerController::SetupInputComponent()
{
	if (!InputComponent)
	{
		InputComponent = NewObject<UInputComponent>(this, TEXT("PC_InputComponent0"));
		InputComponent->RegisterComponent();
	}
}

void APlayerController::ClientSetHUD(TSubclassOf<AHUD> NewHUDClass)
{
	// The old HUD goes before the class is checked, so an empty class simply removes the HUD.
	if (MyHUD) MyHUD->Destroy();
	MyHUD = nullptr;
	UWorld* World = GetWorld();
	if (!World || !*NewHUDClass) return;
	FActorSpawnParameters Parameters;
	Parameters.Owner = this;
	MyHUD = Cast<AHUD>(World->SpawnActor(*NewHUDClass, nullptr, nullptr, Parameters));
}

bool APlayerController::InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad)
{
	return PlayerInput && PlayerInput->InputKey(Key, EventType, AmountDepressed, bGamepad);
}

bool APlayerController::InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	return PlayerInput && PlayerInput->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
}

bool APlayerController::InputTouch(uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation)
{
	return PlayerInput && PlayerInput->InputTouch(Handle, Type, TouchLocation);
}

bool APlayerController::WasInputKeyJustReleased(FKey Key) const
{
	return PlayerInput && PlayerInput->WasJustReleased(Key);
}

bool APlayerController::GetMousePosition(float& LocationX, float& LocationY) const
{
	const ULocalPlayer* LocalPlayer = GetLocalPlayer();
	FVector2D Position;
	// On false, LocationX and LocationY keep whatever the caller had in them.
	if (!LocalPlayer || !LocalPlayer->ViewportClient || !LocalPlayer->ViewportClient->GetMousePosition(Position)) return false;
	LocationX = Position.X;
	LocationY = Position.Y;
	return true;
}

void APlayerController::GetViewportSize(int32& SizeX, int32& SizeY) const
{
	// Without a viewport the size stays 0, which GetView takes as having no view.
	SizeX = SizeY = 0;
	const ULocalPlayer* LocalPlayer = GetLocalPlayer();
	if (!LocalPlayer || !LocalPlayer->ViewportClient) return;
	FVector2D Size;
	LocalPlayer->ViewportClient->GetViewportSize(Size);
	SizeX = static_cast<int32>(Size.X);
	SizeY = static_cast<int32>(Size.Y);
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
	InputModeName = InData.GetDebugDisplayName();
}

void APlayerController::ActivateTouchInterface(UTouchInterface* NewTouchInterface)
{
	FEngineRecord::Get().TouchInterfaces.Add(NewTouchInterface ? FString(TEXT("TouchInterface")) : FString(TEXT("None")));
}

void APlayerController::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	PlayerTick(DeltaTime);
	// A binding run during PlayerTick may have destroyed this controller; PlayerTick checks for
	// the same reason before it turns the view.
	if (IsPendingKillPending()) return;
	Super::TickActor(DeltaTime, TickType, ThisTickFunction);
	// The camera comes last so that its cached view follows the rotation and pawn facing set in
	// this tick.
	if (PlayerCameraManager && IsValid(PlayerCameraManager)) PlayerCameraManager->UpdateCamera(DeltaTime);
}

void APlayerController::PlayerTick(float DeltaTime)
{
	ProcessPlayerInput(DeltaTime, false);
	if (IsPendingKillPending()) return;
	UpdateRotation(DeltaTime);
}

void APlayerController::BuildInputStack(TArray<UInputComponent*>& InputStack)
{
	InputStack.Reset();
	// Bottom first: the pawn's component, then the controller's own (on top).
	if (APawn* MyPawn = GetPawn(); MyPawn && IsValid(MyPawn->InputComponent)) InputStack.Add(MyPawn->InputComponent);
	if (IsValid(InputComponent)) InputStack.Add(InputComponent);
	// The stable sort keeps the order above for equal priorities. A pawn component of priority 1
	// over a controller component of 0 moves to the top and gets input first.
	InputStack.StableSort([](const UInputComponent* A, const UInputComponent* B) { return A->Priority < B->Priority; });
}

void APlayerController::ProcessPlayerInput(float DeltaTime, bool bGamePaused)
{
	if (!PlayerInput) return;
	TArray<UInputComponent*> InputStack;
	// Rebuilt on each call, so a pawn possessed or lost since the last frame needs no other
	// bookkeeping.
	BuildInputStack(InputStack);
	PlayerInput->ProcessInputStack(InputStack, DeltaTime, bGamePaused);
}

void APlayerController::UpdateRotation(float DeltaTime)
{
	FRotator NewRotation = GetControlRotation() + RotationInput;
	// The pitch has to be within -180 to 180 before the clamp: 350 becomes -10 and stays there,
	// while clamped directly it would jump to 89.9.
	NewRotation.Pitch = FRotator::NormalizeAxis(NewRotation.Pitch);
	NewRotation.Pitch = FMath::Clamp(NewRotation.Pitch, -89.9f, 89.9f);
	// The gathered input counts once; left in place it would turn the view again next frame.
	RotationInput = FRotator::ZeroRotator;
	SetControlRotation(NewRotation);
	if (APawn* MyPawn = GetPawn()) MyPawn->FaceRotation(NewRotation, DeltaTime);
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
	if (PlayerCameraManager) PlayerCameraManager->SetViewTarget(NewViewTarget);
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (PlayerCameraManager)
	{
		PlayerCameraManager->GetCameraViewPoint(OutLocation, OutRotation);
		return;
	}
	GetActorEyesViewPoint(OutLocation, OutRotation);
}

bool APlayerController::GetView(FPlayerView& Out) const
{
	GetViewportSize(Out.SizeX, Out.SizeY);
	// This also keeps the aspect and the pixel conversions of the callers from dividing by zero.
	if (Out.SizeX <= 0 || Out.SizeY <= 0) return false;
	GetPlayerViewPoint(Out.Location, Out.Rotation);
	const float FOV = PlayerCameraManager ? PlayerCameraManager->GetFOVAngle() : 90.0f;
	// Half the horizontal angle gives half the width of the image plane at distance 1: for 90
	// degrees that is tan 45 = 1.
	Out.TanHalfFOV = std::tan(FMath::DegreesToRadians(FOV * 0.5f));
	Out.Aspect = static_cast<float>(Out.SizeX) / static_cast<float>(Out.SizeY);
	return true;
}

bool APlayerController::DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation, FVector& WorldDirection) const
{
	FPlayerView View;
	if (!GetView(View)) return false;
	// A perspective view with the horizontal field of view FOV: the screen
	// point maps onto the image plane at distance 1.
	const float NdcX = (2.0f * ScreenX / View.SizeX) - 1.0f;
	// Screen Y grows downwards and world Z upwards, hence the flip. At 1920 x 1080 and 90 degrees,
	// the point (1440, 270) gives 0.5 for both values and the local direction (1, 0.5, 0.28).
	const float NdcY = 1.0f - (2.0f * ScreenY / View.SizeY);
	const FVector LocalDirection(1.0f, NdcX * View.TanHalfFOV, NdcY * View.TanHalfFOV / View.Aspect);
	WorldDirection = View.Rotation.RotateVector(LocalDirection).GetSafeNormal();
	WorldLocation = View.Location;
	return true;
}

bool APlayerController::ProjectWorldLocationToScreen(FVector WorldLocation, FVector2D& ScreenLocation, bool /*bPlayerViewportRelative*/) const
{
	FPlayerView View;
	if (!GetView(View)) return false;
	// Into camera space: X is the depth ahead, Y points right and Z up.
	const FVector Local = View.Rotation.UnrotateVector(WorldLocation - View.Location);
	// Behind the camera there is no screen position.
	if (Local.X <= KINDA_SMALL_NUMBER) return false;
	// The inverse of the mapping in DeprojectScreenPositionToWorld: at 1920 x 1080 and 90 degrees,
	// the local point (2, 1, 0.5625) gives 0.5 for both values and lands on pixel (1440, 270).
	const float NdcX = Local.Y / (Local.X * View.TanHalfFOV);
	const float NdcY = Local.Z * View.Aspect / (Local.X * View.TanHalfFOV);
	// Points ahead of the camera but outside its view still return true, with a position beyond
	// the viewport's edges.
	ScreenLocation = FVector2D((NdcX + 1.0f) * 0.5f * View.SizeX, (1.0f - NdcY) * 0.5f * View.SizeY);
	return true;
}

FString APlayerController::ConsoleCommand(const FString& Command, bool /*bWriteToLog*/)
{
	// Recorded as given, before trimming, and even if nothing answers to it.
	FEngineRecord::Get().ConsoleCommands.Add(Command);
	const FString Trimmed = Command.TrimStartAndEnd();
	FString Name = Trimmed;
	FString Args;
	// A command without a space leaves Name as the whole text and Args empty. Extra spaces before
	// the argument end up in Args and are trimmed next.
	Trimmed.Split(TEXT(" "), &Name, &Args);
	Args.TrimStartAndEndInline();
	if (Name.IsEmpty()) return FString();

	UWorld* World = GetWorld();
	UObject* Targets[] = {this, GetPawn(), MyHUD, World ? static_cast<UObject*>(World->GetAuthGameMode()) : nullptr};
	for (UObject* Target : Targets)
	{
		// The first target that runs the function ends the search, so one on the controller hides
		// one of the same name on the pawn.
		if (Target && CallExecFunction(Target, Name, Args)) return FString();
	}
	// The returned string is empty whether or not the engine knew the command.
	if (GEngine) GEngine->Exec(World, *Trimmed);
	return FString();
}

void APlayerController::Possess(APawn* InPawn)
{
	Super::Possess(InPawn);
	// The base class decides whether possession took place; without a pawn there is nothing to
	// look through or restart.
	if (!GetPawn()) return;
	if (PlayerCameraManager) PlayerCameraManager->SetViewTarget(GetPawn());
	if (Player) GetPawn()->PawnClientRestart();
}

void APlayerController::UnPossess()
{
	Super::UnPossess();
	if (PlayerCameraManager) PlayerCameraManager->SetViewTarget(this);
}

void APlayerController::Destroyed()
{
	if (MyHUD) MyHUD->Destroy();
	MyHUD = nullptr;
	if (PlayerCameraManager) PlayerCameraManager->Destroy();
	PlayerCameraManager = nullptr;
	// The player may already have been given another controller, whose link must survive.
	if (Player && Player->PlayerController == this) Player->PlayerController = nullptr;
	Super::Destroyed();
}
