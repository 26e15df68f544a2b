/*
 * Runs the desktop pawn: a first-person camera on a capsule, a hand hung from the camera and a
 * small overlap sphere on the hand. Input callbacks move and turn the pawn or pass grabs and
 * interactions to the interaction handler, which also receives the sphere's overlaps. Each tick
 * advances the preview picture's fade, matches the footstep sound to the movement and runs a
 * safety net against falling out of the scene. The net depends on MinimumZ and LastSafeLocation,
 * prepared in BeginPlay, and on bHeldWithoutFloor, which tells a pawn hovering over nothing from
 * one the user set flying.
 */
#include "QuarelDesktopCharacter.h"

#include "Animation/SkeletalMesh.h"
#include "Components/AudioComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "Components/SkeletalMeshComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/Material.h"
#include "GUI/QuarelMessageBox.h"
#include "QuarelController.h"
#include "QuarelHUD.h"
#include "QuarelInteractionHandler.h"
#include "QuarelPreviewLinesActor.h"
#include "QuarelPreviewPlane.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "Sound/SoundBase.h"
#include "UObject/ConstructorHelpers.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelDesktopCharacter)
DEFINE_UFUNCTION(AQuarelDesktopCharacter, ToggleMouse)
DEFINE_UFUNCTION(AQuarelDesktopCharacter, GetView)
DEFINE_UFUNCTION(AQuarelDesktopCharacter, OnSphereStartOverlap)
DEFINE_UFUNCTION(AQuarelDesktopCharacter, OnSphereEndOverlap)

namespace
{
// Floors less steep than 25 degrees count as safe ground.
constexpr float SafeFloorNormalZ = 0.9063078f;

// A pawn as the world's actor iteration finds one.
bool IsLivePawn(const AActor* Actor)
{
	// IsValid comes first because the actor may be null; a hit without an owner is therefore no
	// pawn, and HasFloorBelow takes it as floor.
	return IsValid(Actor) && !Actor->IsPendingKillPending() && Actor->IsA(APawn::StaticClass());
}
}

AQuarelDesktopCharacter::AQuarelDesktopCharacter()
{
	// The preview fade, the footsteps and the safety net all run from Tick.
	PrimaryActorTick.bCanEverTick = true;
	// The half height of 90 is written again in SetFlyMode, which restores it on landing, so the
	// two must change together.
	GetCapsuleComponent()->InitCapsuleSize(21.0f, 90.0f);
	UCharacterMovementComponent* Movement = GetCharacterMovement();
	Movement->bOrientRotationToMovement = true;
	// At 640 degrees a second a half turn towards the movement takes about 0.28 s.
	Movement->RotationRate = FRotator(0.0f, 640.0f, 0.0f);
	Movement->bConstrainToPlane = true;
	Movement->bSnapToPlaneAtStart = true;

	FPSCameraComponent = CreateDefaultSubobject<UCameraComponent>(TEXT("FPSCameraComponent"));
	FPSCameraComponent->SetupAttachment(GetCapsuleComponent());
	FPSCameraComponent->bLockToHmd = false;
	FPSCameraComponent->SetRelativeLocation(FVector(0.0f, 0.0f, EyeHeight));
	FPSCameraComponent->SetRelativeRotation(FRotator::ZeroRotator);
	// The camera takes its rotation from the controller, so turning goes through the control
	// rotation, not through the relative rotation set above.
	FPSCameraComponent->bUsePawnControlRotation = true;

	// The asset finders work only during construction; being static, each looks its asset up once,
	// for the first object built.
	static ConstructorHelpers::FObjectFinder<USkeletalMesh> HandMesh(TEXT("SkeletalMesh'/Game/animated_hand_grab_right.animated_hand_grab_right'"));
	static ConstructorHelpers::FObjectFinder<UAnimSequence> HandAnim(
		TEXT("AnimSequence'/Game/animated_hand_grab_right_Anim.animated_hand_grab_right_Anim'"));
	MeshHand = CreateDefaultSubobject<USkeletalMeshComponent>(TEXT("Hand"));
	MeshHand->SetSkeletalMesh(HandMesh.Object);
	Anim = HandAnim.Object;
	MeshHand->SetupAttachment(FPSCameraComponent);
	MeshHand->SetRelativeLocationAndRotation(FVector(44.0f, 5.0f, -2.0f), FRotator::ZeroRotator);

	UDrawSphereComponent* Sphere = CreateDefaultSubobject<UDrawSphereComponent>(TEXT("sphere"));
	GrabSphere = Sphere;
	Sphere->SetCollisionProfileName(TEXT("OverlapAll"));
	Sphere->SetSphereRadius(2.0f, true);
	Sphere->SetVisibility(false);
	Sphere->SetHiddenInGame(true);
	Sphere->SetupAttachment(FPSCameraComponent);
	Sphere->SetRelativeLocationAndRotation(FVector(10.0f, 0.0f, -5.0f), FRotator::ZeroRotator);
	// AddDynamic binds by function name, so both handlers have to stay declared as reflected
	// functions.
	Sphere->OnComponentBeginOverlap.AddDynamic(this, &AQuarelDesktopCharacter::OnSphereStartOverlap);
	Sphere->OnComponentEndOverlap.AddDynamic(this, &AQuarelDesktopCharacter::OnSphereEndOverlap);
	Sphere->SetCollisionResponseToAllChannels(ECR_Overlap);
	Sphere->SetGenerateOverlapEvents(true);
	// This attachment replaces the one to the camera above: the sphere follows the hand, and its
	// offset of (10, 0, -5) counts from the hand.
	Sphere->SetupAttachment(MeshHand);

	InteractionHandler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));

	static ConstructorHelpers::FObjectFinder<UStaticMesh> PlaneMesh(TEXT("StaticMesh'/Game/Props/Plane.Plane'"));
	static ConstructorHelpers::FObjectFinder<UMaterial> PlaneMaterial(TEXT("Material'/Game/QuarelGUI/GUIMat.GUIMat'"));
	PreviewPlane = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("PreviewPlane"));
	PreviewPlane->SetVisibility(false);
	// A picture in front of the eyes, never something to point at.
	PreviewPlane->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	PreviewPlane->SetupAttachment(FPSCameraComponent);
	if (PlaneMesh.Object) PreviewPlane->SetStaticMesh(PlaneMesh.Object);
	if (PlaneMaterial.Object) PreviewPlane->SetMaterial(0, PlaneMaterial.Object);
	// Only the scale is absolute: the plane moves and turns with the camera, but keeps its world
	// size whatever its parent's scale.
	PreviewPlane->SetAbsolute(false, false, true);
	PreviewPlane->SetRelativeRotation(FRotator(0.0f, 90.0f, 90.0f));
	PreviewPlane->SetRelativeLocation(FVector(50.0f, 0.0f, 15.5f));
	PreviewPlane->SetWorldScale3D(FVector(0.04f, 0.02f, 1.0f));

	static ConstructorHelpers::FObjectFinder<USoundBase> Footstep(TEXT("SoundWave'/Game/SoundFiles/FootstepSound.FootstepSound'"));
	FootstepSound = Footstep.Object;
}

void AQuarelDesktopCharacter::BeginPlay()
{
	Super::BeginPlay();
	if (MeshHand)
	{
		// Primes the grab animation, then hides the hand (and the sphere's collision).
		MeshHand->SetPosition(0.0f, true);
		MeshHand->SetAnimationMode(EAnimationMode::AnimationSingleNode);
		if (Anim) MeshHand->SetAnimation(Anim);
		MeshHand->SetPlayRate(3.0f);
		MeshHand->Play(false);
		MeshHand->Stop();
		MeshHand->SetPosition(0.0f, true);
		ToggleHandShown();
	}
	// Applied once here so that walking speed and look scales hold before the first input arrives.
	ApplySpeeds();
	// Gives ReturnToSafeLocation a target even if the pawn falls before it has stood on anything.
	LastSafeLocation = GetActorLocation();
	if (UWorld* World = GetWorld()) LinesActor = World->SpawnActor<AQuarelPreviewLinesActor>();
	if (auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr)
	{
		// The net lies 500 units under the scene's lowest point: with a lowest Z of -20, a fall is
		// caught below -520. Without a scene manager MinimumZ keeps the value it had. It has to be
		// set before HoldIfNoFloorBelow, whose trace ends at this height.
		if (UQuarelViewerSceneManager* Scene = State->GetSceneManager()) MinimumZ = Scene->GetSceneBound().Min.Z - 500.0f;
	}
	// Until the pawn stands on a floor its start is the safe location; a
	// start over nothing at all would fall and come back there for ever.
	HoldIfNoFloorBelow();
}

void AQuarelDesktopCharacter::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UpdatePreviewTexture(DeltaSeconds);
	PlaySoundOnMovement();
	UpdateMinimumZMovement();
}

void AQuarelDesktopCharacter::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The lines actor was spawned on its own in BeginPlay and does not go away with this pawn, so
	// it is destroyed here.
	if (IsValid(LinesActor)) LinesActor->Destroy();
	LinesActor = nullptr;
	Super::EndPlay(EndPlayReason);
}

void AQuarelDesktopCharacter::SetupPlayerInputComponent(UInputComponent* Input)
{
	Super::SetupPlayerInputComponent(Input);
	if (!Input) return;
	// Axis callbacks run every frame, also with a value of 0, while action callbacks run once per
	// press or release. The names have to match the project's input mappings.
	Input->BindAxis(TEXT("MoveForward"), this, &AQuarelDesktopCharacter::MoveCharacterForward);
	Input->BindAxis(TEXT("MoveRight"), this, &AQuarelDesktopCharacter::MoveCharacterRight);
	Input->BindAxis(TEXT("MoveBoost"), this, &AQuarelDesktopCharacter::MoveBoost);
	Input->BindAxis(TEXT("MouseWheel"), this, &AQuarelDesktopCharacter::OnMouseWheel);
	Input->BindAction(TEXT("Grab"), IE_Pressed, this, &AQuarelDesktopCharacter::OnStartGrab);
	Input->BindAction(TEXT("Grab"), IE_Released, this, &AQuarelDesktopCharacter::OnStopGrab);
	Input->BindAction(TEXT("Jump"), IE_Pressed, this, &AQuarelDesktopCharacter::OnJumpStart);
	Input->BindAction(TEXT("Jump"), IE_Released, this, &AQuarelDesktopCharacter::OnJumpStop);
	Input->BindAction(TEXT("Interact"), IE_Pressed, this, &AQuarelDesktopCharacter::OnStartInteract);
	Input->BindAction(TEXT("Interact"), IE_Released, this, &AQuarelDesktopCharacter::OnStopInteract);
	Input->BindAction(TEXT("ToggleHand"), IE_Pressed, this, &AQuarelDesktopCharacter::ToggleHandShown);
	Input->BindAction(TEXT("ToggleList"), IE_Pressed, this, &AQuarelDesktopCharacter::OnToggleListPressed);
	Input->BindAction(TEXT("ToggleList"), IE_Released, this, &AQuarelDesktopCharacter::OnToggleListReleased);
	Input->BindAction(TEXT("TeleportMode"), IE_Pressed, this, &AQuarelDesktopCharacter::OnTeleportModePressed);
	Input->BindAction(TEXT("TeleportMode"), IE_Released, this, &AQuarelDesktopCharacter::OnTeleportModeReleased);
	Input->BindAxis(TEXT("Turn"), this, &AQuarelDesktopCharacter::Turn);
	Input->BindAxis(TEXT("TurnRate"), this, &AQuarelDesktopCharacter::TurnRate);
	Input->BindAxis(TEXT("LookUp"), this, &AQuarelDesktopCharacter::LookUp);
	Input->BindAxis(TEXT("LookUpRate"), this, &AQuarelDesktopCharacter::LookUpRate);
	Input->BindAction(TEXT("ToggleCharacterSpeed"), IE_Released, this, &AQuarelDesktopCharacter::OnToggleCharacterSpeed);
	Input->BindAction(TEXT("ToggleMenu"), IE_Released, this, &AQuarelDesktopCharacter::OnToggleMenu);
}

void AQuarelDesktopCharacter::MoveCharacterForward(float Value)
{
	// Uses the camera's direction, so in fly mode looking up and moving forward climbs.
	AddMovementInput(FPSCameraComponent->GetForwardVector(), Value);
}

void AQuarelDesktopCharacter::MoveCharacterRight(float Value)
{
	AddMovementInput(FPSCameraComponent->GetRightVector(), Value);
}

void AQuarelDesktopCharacter::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
	// A held pawn is in flying mode, where looking up or down would steer it vertically; dropping
	// Z keeps this input level. The vector is not normalised again: looking 60 degrees down, the
	// forward vector's level part is 0.5, so the pawn gets half the input. Both move callbacks
	// pass through this override.
	if (bHeldWithoutFloor) WorldDirection.Z = 0.0f;
	Super::AddMovementInput(WorldDirection, ScaleValue, bForce);
}

void AQuarelDesktopCharacter::MoveBoost(float Value)
{
	// The axis reports every frame, so letting go of the key brings 0 here and the extra speed
	// ends by itself.
	BoostValue = Value;
	ApplySpeeds();
}

void AQuarelDesktopCharacter::OnMouseWheel(float Value)
{
	// Moves the hand along its own X axis, and the grab sphere with it.
	if (MeshHand) MeshHand->AddLocalOffset(FVector(Value, 0.0f, 0.0f));
}

void AQuarelDesktopCharacter::Turn(float Value)
{
	// A mouse delta is already the movement of one frame, so unlike TurnRate it is not multiplied
	// by the frame time.
	if (bLookEnabled) AddControllerYawInput(Value);
}

void AQuarelDesktopCharacter::TurnRate(float Rate)
{
	// Rate is a share of BaseTurnRate per second, made independent of the frame rate: with a
	// BaseTurnRate of 45, a Rate of 1 over a 0.02 s frame adds 0.9, before the controller's yaw
	// scale.
	if (bLookEnabled && GetWorld()) AddControllerYawInput(Rate * BaseTurnRate * GetWorld()->GetDeltaSeconds());
}

void AQuarelDesktopCharacter::LookUp(float Value)
{
	if (bLookEnabled) AddControllerPitchInput(Value);
}

void AQuarelDesktopCharacter::LookUpRate(float Rate)
{
	if (bLookEnabled && GetWorld()) AddControllerPitchInput(Rate * BaseLookUpRate * GetWorld()->GetDeltaSeconds());
}

void AQuarelDesktopCharacter::OnJumpStart()
{
	Jump();
}

void AQuarelDesktopCharacter::OnJumpStop()
{
	StopJumping();
}

void AQuarelDesktopCharacter::PlayHandAnimation()
{
	if (!MeshHand) return;
	MeshHand->SetAnimationMode(EAnimationMode::AnimationSingleNode);
	MeshHand->SetAnimation(Anim);
	MeshHand->SetPlayRate(3.0f);
	// Not looped, so the hand stays in its last pose while the button is held, until
	// StopHandAnimation rewinds it.
	MeshHand->Play(false);
}

void AQuarelDesktopCharacter::StopHandAnimation()
{
	if (!MeshHand) return;
	MeshHand->Stop();
	MeshHand->SetPosition(0.0f, true);
}

void AQuarelDesktopCharacter::OnStartGrab()
{
	PlayHandAnimation();
	InteractionHandler->BeginGrab();
}

void AQuarelDesktopCharacter::OnStopGrab()
{
	StopHandAnimation();
	InteractionHandler->EndGrab();
}

void AQuarelDesktopCharacter::OnStartInteract()
{
	// The teleport and list buttons drive the interaction themselves.
	if (InteractionHandler->IsTeleportationActive() || InteractionHandler->IsSceneStateListActive()) return;
	PlayHandAnimation();
	// The mode checks above keep this button from starting a second interaction while one of the
	// other two modes is on.
	InteractionHandler->BeginInteraction();
	ShowDotCursor(true);
}

void AQuarelDesktopCharacter::OnStopInteract()
{
	if (InteractionHandler->IsTeleportationActive() || InteractionHandler->IsSceneStateListActive()) return;
	StopHandAnimation();
	InteractionHandler->EndInteraction();
	ShowDotCursor(false);
}

void AQuarelDesktopCharacter::OnToggleListPressed()
{
	// The mode is set before the interaction begins and cleared only after it has ended, so the
	// handler sees the same mode at both ends.
	InteractionHandler->SetSceneStateListActive(true);
	InteractionHandler->BeginInteraction();
	ShowDotCursor(true);
}

void AQuarelDesktopCharacter::OnToggleListReleased()
{
	InteractionHandler->EndInteraction();
	InteractionHandler->SetSceneStateListActive(false);
	ShowDotCursor(false);
}

void AQuarelDesktopCharacter::OnTeleportModePressed()
{
	// Same order as for the list: mode first, then the interaction, and the reverse on release.
	InteractionHandler->SetTeleportationActive(true);
	InteractionHandler->BeginInteraction();
	ShowDotCursor(true);
}

void AQuarelDesktopCharacter::OnTeleportModeReleased()
{
	InteractionHandler->EndInteraction();
	InteractionHandler->SetTeleportationActive(false);
	ShowDotCursor(false);
}

void AQuarelDesktopCharacter::ToggleHandShown()
{
	bHandShown = !bHandShown;
	// The visibility spreads to the hand's children, the grab sphere among them; the sphere still
	// stays unseen in game because it is marked hidden there.
	if (MeshHand) MeshHand->SetVisibility(bHandShown, true);
	// Without collision a hidden hand's sphere starts no overlaps, so nothing new is reported to
	// the interaction handler.
	GrabSphere->SetCollisionEnabled(bHandShown ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
}

void AQuarelDesktopCharacter::OnToggleCharacterSpeed()
{
	// bNormalSpeed tells which factor is in force before the switch: from normal the factor drops
	// to 0.15, and the next call brings back 0.4.
	SpeedFactor = bNormalSpeed ? 0.15f : 0.4f;
	bNormalSpeed = !bNormalSpeed;
	ApplySpeeds();
}

void AQuarelDesktopCharacter::OnToggleMenu()
{
	auto* Player = Cast<APlayerController>(GetController());
	if (auto* HUD = Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr) HUD->ShowMenu(!HUD->IsMenuShown());
}

void AQuarelDesktopCharacter::OnSphereStartOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp,
	int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult)
{
	InteractionHandler->BeginOverlap(OverlappedComp, OtherActor, OtherComp, OtherBodyIndex, bFromSweep, SweepResult);
}

void AQuarelDesktopCharacter::OnSphereEndOverlap(
	UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex)
{
	InteractionHandler->EndOverlap(OverlappedComp, OtherActor, OtherComp, OtherBodyIndex);
}

void AQuarelDesktopCharacter::ApplySpeeds()
{
	// At the factor 0.4 this is 400 units a second, at 0.15 it is 150; a full boost of 1 adds 1000
	// to either. MoveBoost and OnToggleCharacterSpeed change the inputs and then call this.
	GetCharacterMovement()->MaxWalkSpeed = 1000.0f * SpeedFactor + 1000.0f * BoostValue;
	if (APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr)
	{
		Player->InputYawScale = 1.75f * LookSensitivity;
		// Negative, so pitch input turns the view the opposite way to its sign.
		Player->InputPitchScale = -1.75f * LookSensitivity;
	}
}

void AQuarelDesktopCharacter::ToggleMouse(bool bEnable)
{
	// While a message box is shown the mouse cannot be taken back, since the box needs it.
	// Returning before bLookEnabled changes also keeps the view still.
	if (!bEnable && UQuarelMessageBox::GetTopShown(GetWorld())) return;
	bLookEnabled = !bEnable;
	APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	if (!Player) return;
	if (bEnable)
	{
		FInputModeGameAndUI Mode;
		Mode.SetWidgetToFocus(nullptr);
		Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		Mode.SetHideCursorDuringCapture(false);
		Player->SetInputMode(Mode);
		ULocalPlayer* LocalPlayer = Player->GetLocalPlayer();
		if (UGameViewportClient* Viewport = LocalPlayer ? LocalPlayer->ViewportClient : nullptr)
		{
			FVector2D Size;
			Viewport->GetViewportSize(Size);
			// Puts the cursor in the middle of the viewport, in whole pixels: a width of 1921
			// gives 960.
			Viewport->SetMousePosition(FVector2D(static_cast<int32>(Size.X) / 2, static_cast<int32>(Size.Y) / 2));
		}
		Player->bShowMouseCursor = true;
	}
	else
	{
		Player->bShowMouseCursor = false;
		// Game-only input also hands the focus back to the game viewport.
		Player->SetInputMode(FInputModeGameOnly());
	}
}

void AQuarelDesktopCharacter::ShowMouseForMessageBox()
{
	const APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	// Skipped when the cursor is already out, because ToggleMouse would throw it back to the
	// middle of the screen.
	if (Player && !Player->bShowMouseCursor) ToggleMouse(true);
}

void AQuarelDesktopCharacter::ReleaseMouseAfterMessageBox()
{
	const APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	const auto* HUD = Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr;
	// The menu and the help need the mouse as well, so it stays free while either is open. If
	// another message box is still up, ToggleMouse itself refuses.
	if (HUD && (HUD->IsMenuShown() || HUD->IsHelpVisible())) return;
	ToggleMouse(false);
}

void AQuarelDesktopCharacter::SetFlyMode(bool bFly)
{
	// Whichever mode is chosen now is the user's own, so a hold ends first; otherwise IsFlying
	// would deny a fly mode just switched on.
	bHeldWithoutFloor = false;
	// Taken before anything moves: the camera hangs from the capsule, and resizing or moving the
	// capsule would carry it along.
	const FVector Eye = FPSCameraComponent->GetComponentLocation();
	if (UCharacterMovementComponent* Movement = GetCharacterMovement())
	{
		Movement->bCheatFlying = bFly;
		Movement->SetMovementMode(bFly ? MOVE_Flying : MOVE_Walking);
	}
	UCapsuleComponent* Capsule = GetCapsuleComponent();
	// The engine keeps a capsule's half height at no less than its radius, so asking for 0 leaves
	// a ball of the radius, which passes through low openings.
	Capsule->SetCapsuleSize(Capsule->GetUnscaledCapsuleRadius(), bFly ? 0.0f : 90.0f, true);
	// Flying, the capsule is centred on the eye; walking, its centre goes EyeHeight below. Setting
	// the camera back to Eye afterwards keeps the view from jumping and corrects the camera's
	// offset for the new mode.
	Capsule->SetWorldLocation(bFly ? Eye : Eye - FVector(0.0f, 0.0f, EyeHeight));
	FPSCameraComponent->SetWorldLocation(Eye);
	// Comes last, since it traces from the capsule's new place.
	if (!bFly) HoldIfNoFloorBelow();
}

bool AQuarelDesktopCharacter::IsFlying() const
{
	const UCharacterMovementComponent* Movement = GetCharacterMovement();
	// Held over nothing is not the user's fly mode.
	return Movement && Movement->MovementMode == MOVE_Flying && !bHeldWithoutFloor;
}

void AQuarelDesktopCharacter::ToggleListPicking()
{
	// Changes only the mode and starts no interaction; while it is on, OnStartInteract and
	// OnStopInteract do nothing.
	InteractionHandler->SetSceneStateListActive(!InteractionHandler->IsSceneStateListActive());
}

void AQuarelDesktopCharacter::SetCharacterView(FRotator Rotation)
{
	AController* Owner = GetController();
	// The view lives in the controller, so a pawn without one has nothing to turn.
	if (!Owner) return;
	Owner->SetControlRotation(Rotation);
	// The camera follows the view as it ticks; input of this very frame
	// (a script's frame 0) already moves along the new view.
	if (FPSCameraComponent->bUsePawnControlRotation) FPSCameraComponent->SetWorldRotation(GetViewRotation());
}

void AQuarelDesktopCharacter::ShowDotCursor(bool bShow)
{
	APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	if (auto* HUD = Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr) HUD->ShowDotAtCenter(bShow);
}

TMap<TriggerChannel, AQuarelTransformNode*>& AQuarelDesktopCharacter::GetGrabbed()
{
	// This is a reference, so what a caller changes in the map is changed for the handler too.
	return InteractionHandler->GetGrabbed();
}

bool AQuarelDesktopCharacter::GetHitTarget(FHitResult& Hit)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	// With a controller of another class the answer is false and Hit is left as it was.
	return Viewer && Viewer->GetHitAtScreenPos(Hit, false);
}

bool AQuarelDesktopCharacter::GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	return Viewer && Viewer->GetHitAtScreenPosByChannel(Hit, Channel, false);
}

void AQuarelDesktopCharacter::GetView(FVector& OutLocation, FRotator& OutRotation)
{
	OutLocation = FPSCameraComponent->GetComponentLocation();
	OutRotation = FPSCameraComponent->GetComponentRotation();
}

void AQuarelDesktopCharacter::ShowPreviewTexture(FVector Location, UTexture* Texture)
{
	PreviewPlane->SetVisibility(true, true);
	QuarelPreviewPlane::SetTexture(PreviewPlane, this, Texture, 0.0f);
	// The lines are only aimed below; UpdatePreviewTexture shows them once the fade reports its
	// end.
	bPreviewFading = true;
	if (LinesActor)
	{
		LinesActor->SetLinesTargetA(Location, FVector::ZeroVector);
		LinesActor->SetLinesTargetB(PreviewPlane, FVector(17.0f, 9.0f, 0.0f));
		LinesActor->SetLinesFlipAxis(FVector(-1.0f, 1.0f, 1.0f));
	}
}

void AQuarelDesktopCharacter::UpdatePreviewTexture(float DeltaSeconds)
{
	// FadeIn moves the picture on by one frame and is not called unless a fade is running; its
	// true result is what lets the lines appear.
	if (!bPreviewFading || !QuarelPreviewPlane::FadeIn(PreviewPlane, DeltaSeconds)) return;
	bPreviewFading = false;
	if (LinesActor) LinesActor->ShowLines(true);
}

void AQuarelDesktopCharacter::HidePreviewTexture()
{
	PreviewPlane->SetVisibility(false, true);
	// Ends an unfinished fade, which would otherwise show the lines for a picture already hidden.
	bPreviewFading = false;
	if (LinesActor) LinesActor->ShowLines(false);
}

void AQuarelDesktopCharacter::StopFootsteps()
{
	if (UAudioComponent* Audio = FootstepAudio.Get())
	{
		// Also forgets the component, so PlaySoundOnMovement can spawn a new one on the next step.
		Audio->Stop();
		Audio->DestroyComponent();
	}
	FootstepAudio = nullptr;
}

void AQuarelDesktopCharacter::PlaySoundOnMovement()
{
	const UCharacterMovementComponent* Movement = GetCharacterMovement();
	if (!Movement || Movement->Velocity.Size() < 1e-8f)
	{
		StopFootsteps();
		return;
	}
	UAudioComponent* Audio = FootstepAudio.Get();
	// False too for a component that has run out or carries another sound; on the ground such a
	// component is removed and replaced.
	const bool bPlayingSteps = Audio && Audio->Sound == FootstepSound && Audio->IsPlaying();
	if (Movement->IsMovingOnGround())
	{
		if (Audio && !bPlayingSteps) StopFootsteps();
		// Asked again because StopFootsteps may just have cleared it. The new component destroys
		// itself when its sound ends.
		if (!FootstepAudio.Get())
		{
			FootstepAudio = UGameplayStatics::SpawnSoundAttached(FootstepSound, GetRootComponent(), NAME_None, FVector::ZeroVector,
				FRotator::ZeroRotator, EAttachLocation::KeepRelativeOffset, false, 1.0f, 1.0f, 0.0f, nullptr, nullptr, true);
		}
	}
	else if (bPlayingSteps)
	{
		StopFootsteps();
	}
	// Set every tick, so a change of speed is heard at once: a pitch of 1.4 at the factor 0.4,
	// 0.525 at 0.15, and 1 more at full boost.
	if (UAudioComponent* Remaining = FootstepAudio.Get()) Remaining->SetPitchMultiplier(3.5f * SpeedFactor + BoostValue);
}

void AQuarelDesktopCharacter::UpdateMinimumZMovement()
{
	UCharacterMovementComponent* Movement = GetCharacterMovement();
	if (!Movement) return;
	// Handled before the flying check below, because a held pawn is in flying mode too and would
	// be taken for the user's flight.
	if (bHeldWithoutFloor)
	{
		// Moved over something (or set flying or walking by someone else): let go.
		if (Movement->MovementMode != MOVE_Flying) bHeldWithoutFloor = false;
		// Held, it may still be steered down past the net: it is caught as a fall is.
		else if (GetActorLocation().Z < MinimumZ)
			ReturnToSafeLocation();
		else if (HasFloorBelow(GetActorLocation()))
		{
			bHeldWithoutFloor = false;
			// Falling rather than walking: the floor found may be far below, and gravity takes the
			// pawn down to it.
			Movement->SetMovementMode(MOVE_Falling);
		}
		return;
	}
	if (Movement->MovementMode == MOVE_Flying) return;
	if (Movement->IsMovingOnGround())
	{
		// Steeper floors can be walked on but are not remembered: a slope of 20 degrees has a
		// normal Z of 0.94 and counts, one of 30 degrees has 0.87 and does not.
		if (Movement->CurrentFloor.HitResult.Normal.Z > SafeFloorNormalZ) LastSafeLocation = GetActorLocation();
		return;
	}
	// Only a fall that has passed the net is caught; at exactly MinimumZ it goes on.
	if (!Movement->IsFalling() || GetActorLocation().Z >= MinimumZ) return;
	ReturnToSafeLocation();
}

void AQuarelDesktopCharacter::ReturnToSafeLocation()
{
	UCharacterMovementComponent* Movement = GetCharacterMovement();
	Movement->StopActiveMovement();
	// The speed gathered in the fall must not carry on from the safe location.
	Movement->Velocity = FVector::ZeroVector;
	// Moved as a teleport without a sweep, so geometry in between cannot stop the pawn on the way.
	GetRootComponent()->SetWorldLocation(LastSafeLocation, false, nullptr, ETeleportType::TeleportPhysics);
	++SafetyReturns;
	if (auto* Viewer = Cast<AQuarelController>(GetController()))
	{
		// Fades from black to clear within a second, which softens the sudden change of place.
		if (Viewer->PlayerCameraManager) Viewer->PlayerCameraManager->StartCameraFade(1.0f, 0.0f, 1.0f, FLinearColor::Black, false, false);
	}
	// The safe location may have nothing under it, as a start over nothing; without the hold the
	// pawn would fall and return again and again. A pawn already held is flying and stays held.
	HoldIfNoFloorBelow();
}

bool AQuarelDesktopCharacter::HasFloorBelow(const FVector& Location) const
{
	UWorld* World = GetWorld();
	// At or below the net there is no stretch left to trace.
	if (!World || Location.Z <= MinimumZ) return false;
	FHitResult Hit;
	FCollisionQueryParams Params(TEXT("SafetyNet"), true, this);
	// Traces as the capsule's own kind of object, so what counts as a floor is what blocks the
	// pawn. The pawn itself is left out through Params.
	const ECollisionChannel Channel = GetCapsuleComponent()->GetCollisionObjectType();
	const FVector End(Location.X, Location.Y, MinimumZ);
	// A floor is part of the scene: the pawn of the mode before this one
	// still stands where this one starts until it is destroyed. Each pawn met
	// is left out and the trace made again, which finds the nearest hit past
	// every pawn without walking all the actors of a large scene.
	while (World->LineTraceSingleByChannel(Hit, Location, End, Channel, Params))
	{
		AActor* Owner = Hit.GetComponent() ? Hit.GetComponent()->GetOwner() : nullptr;
		if (!IsLivePawn(Owner)) return Hit.bBlockingHit;
		// Each round leaves out one more pawn, so the same one is not hit twice and the loop comes
		// to an end.
		Params.AddIgnoredActor(Owner);
	}
	return false;
}

void AQuarelDesktopCharacter::HoldIfNoFloorBelow()
{
	UCharacterMovementComponent* Movement = GetCharacterMovement();
	// A pawn already flying is left alone, so the user's fly mode is never marked as a hold.
	if (!Movement || Movement->MovementMode == MOVE_Flying || HasFloorBelow(GetActorLocation())) return;
	// Flying mode takes gravity off the pawn, which is what keeps it in place.
	// UpdateMinimumZMovement lets it go once there is a floor below.
	Movement->SetMovementMode(MOVE_Flying);
	Movement->Velocity = FVector::ZeroVector;
	bHeldWithoutFloor = true;
}

UAudioComponent* AQuarelDesktopCharacter::GetFootstepAudio() const
{
	// Null when no footstep component exists, for instance after StopFootsteps.
	return FootstepAudio.Get();
}
