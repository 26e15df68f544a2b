/*
 * Switches the viewer between navigation modes, turns screen positions into scene hits and handles
 * the global keys. SetNavigationType settles the mode, resets cursor and input mode to the walking
 * defaults and has SpawnModePawn make the pawn, whose case may then override those defaults. The
 * hit tests first find a screen position and then all end in TraceAtScreenPos. Two pieces of state
 * tie this together: ViewerMode, and bShowMouseCursor, which also decides whether a hit test aims
 * at the mouse or at the viewport centre.
 */
#include "QuarelController.h"

#include "AR/QuarelARPawn.h"
#include "GUI/QuarelMessageBox.h"
#include "Components/InputComponent.h"
#include "World/Engine.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "World/World.h"
#include "GameFramework/PlayerInput.h"
#include "HeadMountedDisplayFunctionLibrary.h"
#include "IHeadMountedDisplay.h"
#include "Kismet/GameplayStatics.h"
#include "Quarel360Character.h"
#include "QuarelCharacterInterface.h"
#include "QuarelDesktopCharacter.h"
#include "QuarelHUD.h"
#include "QuarelInputHandler.h"
#include "QuarelMechanicalCharacter.h"
#include "QuarelVRFPSCharacter.h"
#include "QuarelVRMobileCharacter.h"
#include "QuarelVRPawn.h"

DEFINE_UCLASS(AQuarelController)
DEFINE_UFUNCTION_EXEC(AQuarelController, MinimizeWindow)
DEFINE_UFUNCTION(AQuarelController, OnEscapePressed)

namespace
{
const FText StartVRFailedTitle = NSLOCTEXT("Quarel", "StartVRFailedTitle", "Error");
const FText StartVRFailedText = NSLOCTEXT("Quarel", "StartVRFailedText", "Failed To Start VR.\nNo VR Device Found.");

// How far the screen hit tests reach into the scene, in engine units.
constexpr float HitTestReach = 100000.0f;
// The mobile VR pawn's eyes sit this much above its spawn point.
constexpr float VRMobileEyeHeight = 90.0f;

const FName ActionTraceTag(TEXT("ActionTrace"));

// The cursor may leave the viewport and stays visible while a button is held, unlike in the
// game-only mode that SetNavigationType sets first.
FInputModeGameAndUI GameAndUIWithFreeMouse()
{
	FInputModeGameAndUI Mode;
	Mode.SetWidgetToFocus(nullptr);
	Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
	Mode.SetHideCursorDuringCapture(false);
	return Mode;
}

// The modes that SetNavigationType refuses without a headset. eVRMobile is not among them, so it
// starts without that check.
bool IsHeadMountedMode(ENavigationMode Mode)
{
	return Mode == ENavigationMode::eVR || Mode == ENavigationMode::eVRFPS;
}
}

AQuarelController::AQuarelController() = default;

void AQuarelController::BeginPlay()
{
	// The engine's begin-play registers the components and the tick that
	// runs ProcessPlayerInput every frame.
	Super::BeginPlay();
	// A pawn that is already possessed is kept. Otherwise the current ViewerMode is started at the
	// origin, which is eDesktop if nothing has changed it.
	if (!GetPawn()) SetNavigationType(ViewerMode, FVector::ZeroVector, FQuat::Identity);
	ActivateTouchInterface(nullptr);
}

void AQuarelController::UpdateRotation(float DeltaTime)
{
	Super::UpdateRotation(DeltaTime);
}

void AQuarelController::SetNavigationType(ENavigationMode Mode, FVector Location, FQuat Rotation)
{
	const FRotator Rotator(Rotation);
	// The VR pawns switch the headset on again themselves.
	if (GEngine && GEngine->HMDDevice.IsValid())
	{
		GEngine->HMDDevice->EnableStereo(false);
		UHeadMountedDisplayFunctionLibrary::EnableHMD(false);
	}
	bool bVRFailed = false;
	// The fallback comes before ViewerMode is stored, so everything below sees only the final
	// mode. A request for eVR without a headset spawns the desktop character and shows the desktop
	// widget, and bVRFailed alone remembers the error to report.
	if (IsHeadMountedMode(Mode) && !(GEngine && GEngine->HMDDevice.IsValid()))
	{
		Mode = ENavigationMode::eDesktop;
		bVRFailed = true;
	}

	// Fetched before UnPossess, after which GetPawn no longer returns it. The old pawn is
	// destroyed only at the end, once its successor has been spawned.
	APawn* OldPawn = GetPawn();
	UnPossess();
	// The mode and the walking defaults must be set before SpawnModePawn: IsDesktopWalking reads
	// the mode just after it, and the cases that show a cursor would otherwise have their settings
	// overwritten.
	ViewerMode = Mode;
	bShowMouseCursor = false;
	SetInputMode(FInputModeGameOnly());
	APawn* Pawn = SpawnModePawn(Mode, Location, Rotator);
	// The walking modes have just hidden the cursor and taken the input for the game, so a message
	// box that is still up needs the mouse brought back.
	auto* Walking = IsDesktopWalking() ? Cast<AQuarelDesktopCharacter>(Pawn) : nullptr;
	if (Walking && UQuarelMessageBox::GetTopShown(GetWorld())) Walking->ShowMouseForMessageBox();

	if (AQuarelHUD* ViewerHUD = Cast<AQuarelHUD>(GetHUD()))
	{
		ViewerHUD->ShowWidget(ViewerMode);
		if (bVRFailed) ViewerHUD->ShowInfoBox(StartVRFailedTitle, StartVRFailedText);
	}
	if (OldPawn) OldPawn->Destroy(false, true);
}

APawn* AQuarelController::SpawnModePawn(ENavigationMode Mode, const FVector& Location, const FRotator& Rotation)
{
	UWorld* World = GetWorld();
	if (!World) return nullptr;
	FActorSpawnParameters Parameters;
	Parameters.Owner = this;
	// A blocked spawn point shifts the pawn if possible but never prevents the spawn. This matters
	// because the previous pawn still exists at this moment, often at the same place.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
	auto Spawn = [&](UClass* Class, const FVector& At, const FRotator& Facing) {
		APawn* Pawn = World->SpawnActor<APawn>(Class, At, Facing, Parameters);
		return Pawn;
	};
	// Kept apart from Spawn so that a case can work on the pawn before the controller takes it, as
	// eVRFPS does. A failed spawn passes through as null.
	auto PossessSpawned = [this](APawn* Pawn) {
		if (Pawn) Possess(Pawn);
		return Pawn;
	};
	auto ShowCursorWithUI = [this] {
		ActivateTouchInterface(nullptr);
		bShowMouseCursor = true;
		SetInputMode(GameAndUIWithFreeMouse());
	};

	switch (Mode)
	{
	// A bare pawn without a view of its own; the requested rotation is ignored.
	case ENavigationMode::eNone:
		return PossessSpawned(Spawn(APawn::StaticClass(), Location, FRotator::ZeroRotator));
	case ENavigationMode::eDesktop:
	case ENavigationMode::eMobile:
	{
		// The character is spawned unrotated and gets its view only after possession, because that
		// view goes through the controller's rotation.
		auto* Character =
			Cast<AQuarelDesktopCharacter>(PossessSpawned(Spawn(AQuarelDesktopCharacter::StaticClass(), Location, FRotator::ZeroRotator)));
		if (Character) Character->SetCharacterView(Rotation);
		return Character;
	}
	case ENavigationMode::eAR:
	{
		// The requested location and rotation are not used: this pawn starts at the origin, as do
		// the mechanical and 360 ones below.
		APawn* Pawn = PossessSpawned(Spawn(AQuarelARPawn::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator));
		ActivateTouchInterface(nullptr);
		return Pawn;
	}
	case ENavigationMode::eVR:
		return PossessSpawned(Spawn(AQuarelVRPawn::StaticClass(), Location, Rotation));
	case ENavigationMode::eVRFPS:
	{
		// Turned before it is possessed.
		auto* Character = Cast<AQuarelVRFPSCharacter>(Spawn(AQuarelVRFPSCharacter::StaticClass(), Location, FRotator::ZeroRotator));
		if (Character) Character->SetCharacterView(Rotation);
		return PossessSpawned(Character);
	}
	case ENavigationMode::eVRMobile:
	{
		// Location is where the eyes should be, so the pawn is put lower: a requested height of
		// 200 spawns it at 110, and the eyes end up at 200 again.
		APawn* Pawn = PossessSpawned(Spawn(AQuarelVRMobileCharacter::StaticClass(), Location - FVector(0.0f, 0.0f, VRMobileEyeHeight), Rotation));
		ActivateTouchInterface(nullptr);
		bShowMouseCursor = false;
		return Pawn;
	}
	case ENavigationMode::eMechanical:
	case ENavigationMode::eARMech:
	{
		APawn* Pawn = PossessSpawned(Spawn(AQuarelMechanicalCharacter::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator));
		ShowCursorWithUI();
		return Pawn;
	}
	case ENavigationMode::e360:
	{
		APawn* Pawn = PossessSpawned(Spawn(AQuarel360Character::StaticClass(), FVector::ZeroVector, FRotator::ZeroRotator));
		ShowCursorWithUI();
		return Pawn;
	}
	default:
		return nullptr;
	}
}

void AQuarelController::ProcessPlayerInput(const float DeltaTime, const bool bGamePaused)
{
	// The base call turns the input gathered since the last frame into key states. Asked before
	// it, the two checks below would see the previous frame's releases.
	Super::ProcessPlayerInput(DeltaTime, bGamePaused);
	if (WasInputKeyJustReleased(EKeys::Escape)) OnEscapeReleased();
	if (WasInputKeyJustReleased(EKeys::F2)) ConsoleCommand(TEXT("FULLSCREEN"), true);
}

// One release does one step. With two message boxes over an open menu, the first two releases
// close the boxes, the third closes the menu and the fourth quits.
void AQuarelController::OnEscapeReleased()
{
	// A message box is closed first, the last shown first: it is what the
	// person reads. It is taken from the viewport, where it is, whatever
	// the mode's rule for showing widgets has become since.
	if (UQuarelMessageBox* Box = UQuarelMessageBox::GetTopShown(GetWorld()))
	{
		Box->RemoveFromParent();
		return;
	}
	AQuarelHUD* ViewerHUD = Cast<AQuarelHUD>(GetHUD());
	const bool bMenuShown = ViewerHUD && ViewerHUD->IsMenuShown();
	const bool bHelpShown = ViewerHUD && ViewerHUD->IsHelpVisible();
	// Then what else covers the scene; only then it quits.
	if (bMenuShown) ViewerHUD->ShowMenu(false);
	// Menu and help close on the same release. Without a viewer HUD both flags are false, so
	// Escape quits at once.
	if (bHelpShown) ViewerHUD->ShowHelp(false);
	if (!bMenuShown && !bHelpShown) ConsoleCommand(TEXT("Quit"), true);
}

void AQuarelController::SetupInputComponent()
{
	// The base call creates InputComponent, so it has to come before the binding. "Back" acts on
	// the press, while Escape is polled on release in ProcessPlayerInput.
	Super::SetupInputComponent();
	if (InputComponent) InputComponent->BindAction(TEXT("Back"), IE_Pressed, this, &AQuarelController::OnEscapePressed);
}

void AQuarelController::OnEscapePressed()
{
	if (AQuarelHUD* ViewerHUD = Cast<AQuarelHUD>(GetHUD())) ViewerHUD->BackButtonAction();
}

void AQuarelController::MinimizeWindow()
{
	ULocalPlayer* LocalPlayer = GetLocalPlayer();
	if (LocalPlayer && LocalPlayer->ViewportClient) LocalPlayer->ViewportClient->Minimize();
}

bool AQuarelController::GetMousePosition(FVector2D& Position)
{
	// This branch always succeeds, so aiming works without a cursor: a 1920 by 1080 viewport gives
	// (960, 540).
	if (!bShowMouseCursor)
	{
		int32 Width = 0;
		int32 Height = 0;
		GetViewportSize(Width, Height);
		Position = FVector2D(Width * 0.5f, Height * 0.5f);
		return true;
	}
	float X = 0.0f;
	float Y = 0.0f;
	// The qualified name is needed because this class's own GetMousePosition hides the engine's
	// overload. It fails when there is no mouse position to read, and Position then stays
	// unchanged.
	if (!APlayerController::GetMousePosition(X, Y)) return false;
	Position = FVector2D(X, Y);
	return true;
}

bool AQuarelController::GetScreenPosition(FVector2D& Position, bool bTouch)
{
	if (!bTouch) return GetMousePosition(Position);
	if (!GetLocalPlayer() || !PlayerInput) return false;
	// Only the coordinates of the first touch are read; whether the finger is still down is not
	// checked here.
	Position = FVector2D(PlayerInput->Touches[0].X, PlayerInput->Touches[0].Y);
	return true;
}

bool AQuarelController::GetHitAtScreenPos(FHitResult& Hit, bool bTouch)
{
	FVector2D Position;
	// Without a screen position no trace runs and Hit is left as it was.
	return GetScreenPosition(Position, bTouch) && GetHitAtScreenPos(Hit, Position);
}

bool AQuarelController::GetHitAtScreenPos(FHitResult& Hit, FVector2D ScreenPosition)
{
	return TraceAtScreenPos(Hit, ScreenPosition, nullptr);
}

bool AQuarelController::GetHitAtScreenPosByChannel(FHitResult& Hit, ECollisionChannel Channel, bool bTouch)
{
	FVector2D Position;
	return GetScreenPosition(Position, bTouch) && GetHitAtScreenPosByChannel(Hit, Channel, Position);
}

bool AQuarelController::GetHitAtScreenPosByChannel(FHitResult& Hit, ECollisionChannel Channel, FVector2D ScreenPosition)
{
	return TraceAtScreenPos(Hit, ScreenPosition, &Channel);
}

bool AQuarelController::GetHitAtClickOrCursor(FHitResult& Hit, UQuarelInputHandler* Input, const ECollisionChannel* Channel)
{
	FVector2D Click;
	const bool bClick = Input && Input->GetValidClick(Click);
	// The literal false picks the bTouch overloads and means the mouse or viewport centre. They
	// serve both a null Input and an input handler without a valid click.
	if (Channel) return bClick ? GetHitAtScreenPosByChannel(Hit, *Channel, Click) : GetHitAtScreenPosByChannel(Hit, *Channel, false);
	return bClick ? GetHitAtScreenPos(Hit, Click) : GetHitAtScreenPos(Hit, false);
}

bool AQuarelController::TraceAtScreenPos(FHitResult& Hit, FVector2D ScreenPosition, const ECollisionChannel* Channel)
{
	// HUD hit boxes are tested first, so a click on one does not also pick the object behind it.
	if (GetHUD() && GetHUD()->GetHitBoxAtCoordinates(ScreenPosition, true)) return false;
	FVector Origin;
	FVector Direction;
	if (!UGameplayStatics::DeprojectScreenToWorld(this, ScreenPosition, Origin, Direction)) return false;
	UWorld* World = GetWorld();
	if (!World) return false;
	const FVector End = Origin + Direction * HitTestReach;
	// The true asks for complex collision, so the ray is tested against the actual triangles
	// rather than simplified shapes. No actor is ignored.
	const FCollisionQueryParams Query(ActionTraceTag, true, nullptr);
	if (Channel) return World->LineTraceSingleByChannel(Hit, Origin, End, *Channel, Query, FCollisionResponseParams::DefaultResponseParam);
	// Selects by the object's own type, whereas the channel trace above goes by how each object
	// responds to the channel.
	return World->LineTraceSingleByObjectType(Hit, Origin, End, FCollisionObjectQueryParams(ECC_WorldStatic), Query);
}

void AQuarelController::SetPawnPosition(FVector Location)
{
	// No sweep, so the pawn is placed there even if geometry lies in between.
	if (APawn* Pawn = GetPawn()) Pawn->SetActorLocation(Location, false, nullptr, ETeleportType::None);
}

void AQuarelController::SetPawnPositionAndDirection(FVector Location, FRotator Rotation)
{
	APawn* Pawn = GetPawn();
	if (!Pawn) return;
	if (ViewerMode == ENavigationMode::eDesktop || ViewerMode == ENavigationMode::eVRFPS)
	{
		// The character looks through its controller's rotation.
		if (auto* Character = Cast<AQuarelDesktopCharacter>(Pawn))
		{
			Character->SetActorLocation(Location);
			Character->SetCharacterView(Rotation);
		}
		return;
	}
	// The other pawns are turned as actors, without going through the controller's rotation.
	Pawn->SetActorLocation(Location);
	Pawn->SetActorRotation(Rotation);
}

void AQuarelController::HidePreviewTexture()
{
	if (auto* Character = Cast<IQuarelCharacterInterface>(GetPawn())) Character->HidePreviewTexture();
}

void AQuarelController::RemoveKeyMapping(FKey Key)
{
	if (!PlayerInput) return;
	const FName KeyName = Key.GetFName();
	// Runs backwards because RemoveAtSwap fills the gap with the last entry, which has then
	// already been checked. With matches at 1 and 3 of four entries, 3 goes first, then entry 2
	// moves into slot 1 and needs no second look.
	for (int32 Index = PlayerInput->ActionMappings.Num() - 1; Index >= 0; --Index)
	{
		if (PlayerInput->ActionMappings[Index].Key.GetFName() == KeyName) PlayerInput->ActionMappings.RemoveAtSwap(Index);
	}
	for (int32 Index = PlayerInput->AxisMappings.Num() - 1; Index >= 0; --Index)
	{
		if (PlayerInput->AxisMappings[Index].Key.GetFName() == KeyName) PlayerInput->AxisMappings.RemoveAtSwap(Index);
	}
	// The lists were edited directly, so the look-up maps built from them must be renewed. Passing
	// true would reload the configured mappings and bring the removed ones back.
	PlayerInput->ForceRebuildingKeyMaps(false);
}
