/*
 * Runs a pawn with two tracked hand actors that point, grab, teleport and show menus. Input
 * handlers switch the interaction handler's modes, and its trigger channel decides which hand the
 * hit queries use. Those queries leave their result in LastHit and bLastHitValid, from which Tick
 * draws the beam. Teleporting runs in stages: the press activates the left hand's teleporter, the
 * release starts a fade and a timer, and the timer moves the pawn and fades back in. The hands and
 * the lines actor are spawned in BeginPlay and destroyed in EndPlay; code between the two checks
 * for null, since spawning can fail.
 */
#include "QuarelVRPawn.h"

#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "Components/WidgetInteractionComponent.h"
#include "GUI/QuarelOptions.h"
#include "GUI/QuarelUserWidget.h"
#include "GameFramework/PlayerCameraManager.h"
#include "HeadMountedDisplayFunctionLibrary.h"
#include "IHeadMountedDisplay.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "MotionControllerComponent.h"
#include "QuarelHighlightManager.h"
#include "QuarelInteractionHandler.h"
#include "QuarelPreviewLinesActor.h"
#include "QuarelPreviewPlane.h"
#include "QuarelVRActor.h"
#include "QuarelViewerGameState.h"
#include "UObject/ConstructorHelpers.h"
#include "World/Engine.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelVRPawn)
DEFINE_UFUNCTION(AQuarelVRPawn, GetView)
DEFINE_UFUNCTION(AQuarelVRPawn, OnSphereStartOverlap)
DEFINE_UFUNCTION(AQuarelVRPawn, OnSphereEndOverlap)

namespace
{
// Starting place of the grab sphere and its mesh; CreateMotionController zeroes it when it puts
// them on the left hand.
const FVector GrabPoint(52.0f, 4.0f, -10.0f);
const FLinearColor RightGlow(0.0f, 1.0f, 0.25f, 1.0f);
const FLinearColor LeftGlow(0.0f, 0.35f, 1.0f, 1.0f);
// The beam returns to this colour when teleport mode ends and when list picking starts.
const FLinearColor DefaultBeam(0.029154f, 0.085098f, 0.315f, 1.0f);
// A deflection of the stick up to this (|x| + |y|) keeps the pawn's heading.
constexpr double ThumbStickDeadZone = 0.7;
}

AQuarelVRPawn::AQuarelVRPawn()
{
	PrimaryActorTick.bCanEverTick = true;
	BaseEyeHeight = 100.0f;

	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("TheRoot")));

	VRCameraOrigin = CreateDefaultSubobject<USceneComponent>(TEXT("VRCameraOrigin"));
	// The tracking origin lies 90 units below the root. Teleportation adds the same 90 to its
	// destination so that this point lands on the floor.
	VRCameraOrigin->SetRelativeLocation(FVector(0.0f, 0.0f, -90.0f));
	VRCameraOrigin->SetupAttachment(GetRootComponent());

	myCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("OriginCamera"));
	myCamera->SetupAttachment(VRCameraOrigin);

	UDrawSphereComponent* Sphere = CreateDefaultSubobject<UDrawSphereComponent>(TEXT("sphere"));
	GrabSphere = Sphere;
	Sphere->SetCollisionProfileName(TEXT("OverlapAll"));
	Sphere->SetSphereRadius(2.0f, true);
	Sphere->SetVisibility(true);
	Sphere->SetHiddenInGame(false);
	Sphere->SetupAttachment(VRCameraOrigin);
	Sphere->SetRelativeLocationAndRotation(GrabPoint, FRotator::ZeroRotator);
	// Both overlap handlers pass their arguments on to the interaction handler, which is created
	// further down; no event can arrive before the pawn is in play.
	Sphere->OnComponentBeginOverlap.AddDynamic(this, &AQuarelVRPawn::OnSphereStartOverlap);
	Sphere->OnComponentEndOverlap.AddDynamic(this, &AQuarelVRPawn::OnSphereEndOverlap);
	// Overlapping every channel and blocking none lets the sphere pass through objects and still
	// report them.
	Sphere->SetCollisionResponseToAllChannels(ECR_Overlap);
	Sphere->SetGenerateOverlapEvents(true);
	// Only the drawing is switched off; overlap events do not depend on visibility. GrabSphereMesh
	// is the ball that can be seen.
	Sphere->SetVisibility(false);

	static ConstructorHelpers::FObjectFinder<UStaticMesh> SphereMesh(TEXT("StaticMesh'/Engine/BasicShapes/Sphere.Sphere'"));
	static ConstructorHelpers::FObjectFinder<UMaterial> GrabMaterial(
		TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_GrabSphere.M_GrabSphere'"));
	GrabSphereMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("GrabSphereMesh"));
	if (SphereMesh.Object) GrabSphereMesh->SetStaticMesh(SphereMesh.Object);
	GrabSphereMesh->SetRelativeLocationAndRotation(GrabPoint, FRotator::ZeroRotator);
	GrabSphereMesh->SetWorldScale3D(FVector(0.04f, 0.04f, 0.04f));
	// Without collision the visible ball raises no overlaps of its own next to those of
	// GrabSphere.
	GrabSphereMesh->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	if (GrabMaterial.Object) GrabSphereMesh->SetMaterial(0, GrabMaterial.Object);

	WidgetInteraction = CreateDefaultSubobject<UWidgetInteractionComponent>(TEXT("WidgetInteraction"));
	// With a custom source the component does no tracing itself, so it depends on
	// UpdateMenuPointer to hand it hits.
	WidgetInteraction->InteractionSource = EWidgetInteractionSource::Custom;
	WidgetInteraction->InteractionDistance = 10000.0f;

	InteractionHandler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));

	static ConstructorHelpers::FObjectFinder<UStaticMesh> PlaneMesh(TEXT("StaticMesh'/Game/Props/Plane.Plane'"));
	static ConstructorHelpers::FObjectFinder<UMaterial> PlaneMaterial(TEXT("Material'/Game/QuarelGUI/GUIMat.GUIMat'"));
	PreviewPlane = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("PreviewPlane"));
	PreviewPlane->SetVisibility(false);
	if (PlaneMesh.Object) PreviewPlane->SetStaticMesh(PlaneMesh.Object);
	if (PlaneMaterial.Object) PreviewPlane->SetMaterial(0, PlaneMaterial.Object);
	// Place, turn and size are all in world space, so a preview stays where ShowPreviewTexture
	// puts it while the pawn and the head move.
	PreviewPlane->SetAbsolute(true, true, true);
	PreviewPlane->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	static ConstructorHelpers::FClassFinder<UQuarelOptions> OptionsClass(TEXT("/Game/QuarelGUI/QuarelOptionsUI"));
	// Only the class is kept here; the widget itself is made in BeginPlay, once there is a world.
	OptionsGUIClass = OptionsClass.Class;
}

void AQuarelVRPawn::BeginPlay()
{
	Super::BeginPlay();
	// Without a display device the pawn plays as "any other type".
	constexpr EHMDDeviceType::Type NoDevice = -1;
	const EHMDDeviceType::Type DeviceType = GEngine && GEngine->HMDDevice.IsValid() ? GEngine->HMDDevice->GetHMDDeviceType() : NoDevice;
	// Device types 3 and 0 track from the floor. All others, including no device at all, track
	// from the eyes.
	if (DeviceType == 3 || DeviceType == 0)
	{
		UHeadMountedDisplayFunctionLibrary::SetTrackingOrigin(EHMDTrackingOrigin::Floor);
	}
	else
	{
		UHeadMountedDisplayFunctionLibrary::SetTrackingOrigin(EHMDTrackingOrigin::Eye);
		// Eye tracking reports no height above the floor, so the origin is raised by 180, from 90
		// below the root to 90 above it.
		VRCameraOrigin->AddLocalOffset(FVector(0.0f, 0.0f, 180.0f));
		// On these devices GetRotationFromInputt takes the arrival heading from the twist of the
		// controller and not from a thumb stick.
		bRotateByControllerRoll = true;
	}
	CreateMotionController(DeviceType);
	UHeadMountedDisplayFunctionLibrary::EnableHMD(true);

	// A class that is missing or not derived from UQuarelOptions leaves both list pointers null
	// and creates no widget.
	UClass* Options = OptionsGUIClass && OptionsGUIClass->IsChildOf(UQuarelOptions::StaticClass()) ? OptionsGUIClass : nullptr;
	UUserWidget* Made = Options ? UUserWidget::CreateWidgetOfClass(Options, nullptr, GetWorld(), nullptr) : nullptr;
	DefaultOptionsList = Cast<UQuarelOptions>(Made);
	// The default list counts as the last one shown until SetUserWidget shows another options
	// list.
	LastOptionsListShown = DefaultOptionsList;

	if (UWorld* World = GetWorld()) LinesActor = World->SpawnActor<AQuarelPreviewLinesActor>();
}

void AQuarelVRPawn::CreateMotionController(EHMDDeviceType::Type DeviceType)
{
	UWorld* World = GetWorld();
	if (!World) return;
	const auto MakeHand = [&](EControllerHand Hand, const FLinearColor& Glow) {
		AQuarelVRActor* Made = World->SpawnActor<AQuarelVRActor>(FVector::ZeroVector, FRotator::ZeroRotator);
		if (!Made) return Made;
		// The hand takes the tracking origin's place and turn but keeps its own scale. Being a
		// child of that origin, it follows the pawn through moves and teleports.
		Made->AttachToComponent(VRCameraOrigin, FAttachmentTransformRules::SnapToTargetNotIncludingScale);
		Made->MotionController->SetHand(Hand);
		Made->SetupForHMD(DeviceType);
		Made->SetControllerColor(Glow);
		return Made;
	};
	RightHandObject = MakeHand(EControllerHand::Right, RightGlow);
	// Zeroed before the attachment below, which keeps relative values, so the sphere ends up
	// exactly at the hand mesh.
	GrabSphere->SetRelativeLocation(FVector::ZeroVector);
	AQuarelVRActor* Left = MakeHand(EControllerHand::Left, LeftGlow);
	LeftHandObject = Left;
	// If the left hand could not be spawned, the grab sphere stays at the tracking origin and the
	// right hand still works.
	if (!Left) return;
	GrabSphere->AttachToComponent(Left->MeshHand, FAttachmentTransformRules::KeepRelativeTransform);
	GrabSphereMesh->AttachToComponent(Left->MeshHand, FAttachmentTransformRules::KeepRelativeTransform);
	GrabSphereMesh->SetRelativeLocation(FVector::ZeroVector);
}

void AQuarelVRPawn::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (UWorld* World = GetWorld())
	{
		// The pending jump must not fire once the pawn is leaving play.
		World->GetTimerManager().ClearTimer(TeleportTimer);
		// A teleport cut short leaves no black view behind (its fade holds).
		if (bIsTeleporting)
		{
			if (APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(this, 0)) Camera->StopCameraFade();
			bIsTeleporting = false;
		}
	}
	// Hands are actors of their own and would outlive the pawn they are attached to.
	if (AQuarelVRActor* Right = GetRightHand()) Right->Destroy();
	if (AQuarelVRActor* Left = GetLeftHand()) Left->Destroy();
	UHeadMountedDisplayFunctionLibrary::EnableHMD(false);
	if (IsValid(LinesActor)) LinesActor->Destroy();
	RightHandObject.Reset();
	LeftHandObject.Reset();
	LinesActor = nullptr;
	Super::EndPlay(EndPlayReason);
}

void AQuarelVRPawn::SetupPlayerInputComponent(UInputComponent* Input)
{
	Super::SetupPlayerInputComponent(Input);
	if (!Input) return;
	Input->BindAction(TEXT("TeleportVR"), IE_Pressed, this, &AQuarelVRPawn::TeleportLeftAction);
	Input->BindAction(TEXT("TeleportVR"), IE_Released, this, &AQuarelVRPawn::TeleportLeftActionReleased);
	// The four stick axes are bound without a handler. The binding is what makes the input
	// component keep their values, which Tick then polls through AxisValue.
	Input->BindAxis(TEXT("MotionControllerThumbLeft_X"));
	Input->BindAxis(TEXT("MotionControllerThumbLeft_Y"));
	Input->BindAxis(TEXT("MotionControllerThumbRight_X"));
	Input->BindAxis(TEXT("MotionControllerThumbRight_Y"));
	Input->BindAction(TEXT("Grab"), IE_Pressed, this, &AQuarelVRPawn::OnStartGrab);
	Input->BindAction(TEXT("Grab"), IE_Released, this, &AQuarelVRPawn::OnStopGrab);
	Input->BindAction(TEXT("Interact"), IE_Pressed, this, &AQuarelVRPawn::OnStartInteract);
	Input->BindAction(TEXT("Interact"), IE_Released, this, &AQuarelVRPawn::OnStopInteract);
	Input->BindAction(TEXT("TeleportMode"), IE_Pressed, this, &AQuarelVRPawn::OnTeleportModePressed);
	Input->BindAction(TEXT("TeleportMode"), IE_Released, this, &AQuarelVRPawn::OnTeleportModeReleased);
	Input->BindAction(TEXT("ToggleList"), IE_Pressed, this, &AQuarelVRPawn::OnListsInteractionStart);
	Input->BindAction(TEXT("ToggleList"), IE_Released, this, &AQuarelVRPawn::OnListsInteractionEnd);
}

float AQuarelVRPawn::AxisValue(const TCHAR* Name) const
{
	// Without an input component the axis reads as 0, the same as a stick at rest.
	return InputComponent ? InputComponent->GetAxisValue(FName(Name)) : 0.0f;
}

// Updates the hands' arrival headings first, then rebuilds the beams from nothing: both are
// hidden, and the two update methods draw again what this frame needs. A beam that neither of them
// draws therefore disappears without further bookkeeping.
void AQuarelVRPawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	PlayPreviewTextureFade(DeltaSeconds);
	AQuarelVRActor* Left = GetLeftHand();
	AQuarelVRActor* Right = GetRightHand();
	if (Left)
		Left->TargetRotation =
			GetRotationFromInputt(AxisValue(TEXT("MotionControllerThumbLeft_Y")), AxisValue(TEXT("MotionControllerThumbLeft_X")), Left);
	if (Right)
		Right->TargetRotation =
			GetRotationFromInputt(AxisValue(TEXT("MotionControllerThumbRight_Y")), AxisValue(TEXT("MotionControllerThumbRight_X")), Right);
	// Hiding has to come before the two updates below, or it would wipe out the beams they draw.
	if (Left) Left->HideBeam();
	if (Right) Right->HideBeam();
	UpdateTargetBeam();
	UpdateMenuPointer();
}

// Works out the heading the pawn will have after a teleport, in one of two ways. With
// bRotateByControllerRoll set, the twist of the controller since activation decides; otherwise the
// direction of the stick, relative to the pawn's yaw, does.
FRotator AQuarelVRPawn::GetRotationFromInputt(float UpAxis, float RightAxis, AQuarelVRActor* Controller) const
{
	const USceneComponent* Root = GetRootComponent();
	const FRotator PawnRotation = Root ? Root->GetComponentRotation() : FRotator::ZeroRotator;
	const float PawnYaw = PawnRotation.Yaw;
	if (bRotateByControllerRoll)
	{
		if (!Controller) return FRotator(0.0f, PawnYaw, 0.0f);
		FTransform Activation(Controller->ActivationControllerRotation, FVector::ZeroVector, FVector(1.0f));
		// Expresses the rotation stored at activation in the controller's present frame, so that
		// the roll read below measures the twist since then and not the absolute pose of the hand.
		Activation.SetToRelativeTransform(Controller->MotionController->GetComponentTransform());
		const FRotator Relative = Activation.Rotator();
		// Tripling the roll lets a small twist of the wrist cover a full turn: a relative roll of
		// 20 with a pawn yaw of 10 gives a heading of 70.
		return FRotator(0.0f, Relative.Roll * 3.0f + PawnYaw, 0.0f);
	}
	const float Deflection = FMath::Abs(UpAxis) + FMath::Abs(RightAxis);
	// A stick at (0.4, 0.2) sums to 0.6 and keeps the heading, while (0.5, 0.5) sums to 1.0 and
	// turns. Written as a negation, the test also returns here when the sum is not a number.
	if (!(static_cast<double>(Deflection) > ThumbStickDeadZone)) return PawnRotation;
	FVector Stick(UpAxis, RightAxis, 0.0f);
	if (Stick.SizeSquared() > 1e-8f) Stick = Stick.GetSafeNormal();
	// Stick up is forward and stick right is the pawn's right. With a pawn yaw of 90, a stick
	// pushed fully right gives the direction (-1, 0, 0), which is a yaw of 180.
	const FVector Direction = FRotator(0.0f, PawnYaw, 0.0f).RotateVector(Stick);
	return FRotationMatrix::MakeFromX(Direction).Rotator();
}

AQuarelVRActor* AQuarelVRPawn::PointingController() const
{
	const TriggerChannel Channel = InteractionHandler->GetTriggerChannel();
	// Channel2 and Channel3 point with the right hand and every other channel with the left. The
	// result is null when that hand is gone.
	return Channel == TriggerChannel::Channel3 || Channel == TriggerChannel::Channel2 ? GetRightHand() : GetLeftHand();
}

// Draws the beam of the pointing hand from the result of the last hit query; it does no tracing of
// its own. It needs highlighting to be on, an interaction or list picking to be active, and
// nothing touching the grab sphere.
void AQuarelVRPawn::UpdateTargetBeam()
{
	const auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	const UQuarelHighlightManager* Highlights = State ? State->GetHighlightManager() : nullptr;
	const bool bHighlighting = Highlights && Highlights->GetHighlightState().Key;
	if (!bHighlighting || !(InteractionHandler->IsInteractionActive() || InteractionHandler->IsSceneStateListActive()) ||
		InteractionHandler->IsOverlapping())
		return;
	AQuarelVRActor* Controller = PointingController();
	if (!Controller) return;
	if (bLastHitValid)
	{
		// The second argument is false when the hit is a widget and true for anything else.
		Controller->DrawBeamAtTarget(LastHit.Location, !Cast<UWidgetComponent>(LastHit.GetComponent()));
		return;
	}
	const UStaticMeshComponent* Hand = Controller->MeshHand;
	// Without a hit the beam runs 1000 units straight ahead from the hand mesh.
	Controller->DrawBeamAtTarget(Hand->GetComponentLocation() + Hand->GetForwardVector() * 1000.0f, true);
}

// Lets the left hand point at the menu carried by the right one, so it needs both hands and a menu
// that is shown.
void AQuarelVRPawn::UpdateMenuPointer()
{
	AQuarelVRActor* Left = GetLeftHand();
	AQuarelVRActor* Right = GetRightHand();
	if (!Right || !Left || !Right->IsVRWidgetShown()) return;
	FHitResult Hit(1.0f);
	if (!Left->GetVRHitResult(Hit)) return;
	// Handed over even when no beam is drawn below, because the widget component has no other
	// source of hits.
	WidgetInteraction->SetCustomHitResult(Hit);
	// While an interaction or list picking is active, the beam belongs to UpdateTargetBeam and is
	// not drawn a second time here.
	if (InteractionHandler->IsInteractionActive() || InteractionHandler->IsSceneStateListActive()) return;
	if (Cast<UWidgetComponent>(Hit.GetComponent())) Left->DrawBeamAtTarget(Hit.Location, false);
}

void AQuarelVRPawn::PlayPreviewTextureFade(float DeltaSeconds)
{
	// FadeIn advances the fade by this frame's time. The lines to the target wait until it returns
	// true.
	if (!bPreviewFading || !QuarelPreviewPlane::FadeIn(PreviewPlane, DeltaSeconds)) return;
	bPreviewFading = false;
	if (LinesActor) LinesActor->ShowLines(true);
}

void AQuarelVRPawn::TeleportLeftAction()
{
	// Activating the left teleporter switches the right one off, so the two hands never aim at
	// once through this action.
	if (AQuarelVRActor* Left = GetLeftHand()) Left->ActivateTeleporter();
	if (AQuarelVRActor* Right = GetRightHand()) Right->DisableTeleporter();
}

void AQuarelVRPawn::TeleportLeftActionReleased()
{
	AQuarelVRActor* Left = GetLeftHand();
	if (!Left) return;
	if (Left->bTeleporterActive) ExecuteTelportation(Left);
	// The material's ThumbStick value is set to 0 once, on the first release that finds the flag
	// set and a material to change.
	if (bThumbStickHintPending && Left->ControllerMaterial)
	{
		Left->ControllerMaterial->SetScalarParameterValue(TEXT("ThumbStick"), 0.0f);
		bThumbStickHintPending = false;
	}
}

void AQuarelVRPawn::ExecuteTelportation(AQuarelVRActor* Controller)
{
	APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(this, 0);
	// A release during a running teleport is ignored, so the timer and the stored controller are
	// not replaced halfway.
	if (bIsTeleporting || !Controller) return;
	// Without a valid destination aiming simply ends, with no fade and no move.
	if (!Controller->bValidDestination)
	{
		Controller->DisableTeleporter();
		return;
	}
	TeleportController = Controller;
	bIsTeleporting = true;
	// Teleportation normally runs 0.1 seconds later, halfway through this 0.2 second fade, and
	// starts the fade back. Should it come late, the hold flag keeps the view black until then.
	if (Camera) Camera->StartCameraFade(0.0f, 1.0f, 0.2f, FLinearColor::Black, false, true);
	if (UWorld* World = GetWorld()) World->GetTimerManager().SetTimer(TeleportTimer, this, &AQuarelVRPawn::Teleportation, 0.1f, false);
}

void AQuarelVRPawn::Teleportation()
{
	// The controller may have gone with its pawn's hands; the fade still ends.
	if (AQuarelVRActor* Controller = TeleportController.Get())
	{
		Controller->DisableTeleporter();
		// The root belongs 90 above the floor. A destination at Z 0 puts the root at 90 and the
		// floor-level tracking origin, 90 below it, back at 0.
		const FVector Location = Controller->SetTeleportDestination() + FVector(0.0f, 0.0f, 90.0f);
		// The teleport cylinder's rotation becomes the pawn's, so the pawn arrives facing the way
		// the cylinder was turned.
		const FRotator Rotation = Controller->TeleportCylinder->GetComponentRotation();
		// A refused destination keeps the pawn where it is (the hand's own
		// place would lift an eye-level pawn by 180 each time).
		if (!Controller->bDestinationRefused) TeleportTo(Location, Rotation, true, true);
	}
	if (APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(this, 0))
		Camera->StartCameraFade(1.0f, 0.0f, 0.2f, FLinearColor::Black, false, false);
	// Cleared on every path, including the one without a controller; otherwise ExecuteTelportation
	// would refuse all later teleports.
	bIsTeleporting = false;
}

void AQuarelVRPawn::OnStartGrab()
{
	InteractionHandler->BeginGrab();
}

void AQuarelVRPawn::OnStopGrab()
{
	InteractionHandler->EndGrab();
}

void AQuarelVRPawn::OnStartInteract()
{
	// Teleport mode and list picking begin and end their interactions from their own buttons, so
	// the interact button stays out of the way while either is on.
	if (InteractionHandler->IsTeleportationActive() || InteractionHandler->IsSceneStateListActive()) return;
	InteractionHandler->BeginInteraction();
	// Reaches the widget under the last custom hit as a left mouse press, so menus respond as they
	// would to a mouse.
	WidgetInteraction->PressPointerKey(FKey(TEXT("LeftMouseButton")));
}

void AQuarelVRPawn::OnStopInteract()
{
	if (InteractionHandler->IsTeleportationActive() || InteractionHandler->IsSceneStateListActive()) return;
	InteractionHandler->EndInteraction();
	WidgetInteraction->ReleasePointerKey(FKey(TEXT("LeftMouseButton")));
}

void AQuarelVRPawn::OnTeleportModePressed()
{
	// The mode is switched on before the interaction begins and off after it ends, so that both
	// BeginInteraction and EndInteraction run with teleport mode still active.
	InteractionHandler->SetTeleportationActive(true);
	InteractionHandler->BeginInteraction();
	if (AQuarelVRActor* Right = GetRightHand()) Right->SetBeamColor(FLinearColor::Red);
}

void AQuarelVRPawn::OnTeleportModeReleased()
{
	InteractionHandler->EndInteraction();
	InteractionHandler->SetTeleportationActive(false);
	if (AQuarelVRActor* Right = GetRightHand()) Right->SetBeamColor(DefaultBeam);
}

void AQuarelVRPawn::OnListsInteractionStart()
{
	if (AQuarelVRActor* Right = GetRightHand()) Right->SetBeamColor(DefaultBeam);
	// The same nesting as for teleport mode: list picking is on before the interaction begins and
	// goes off after it has ended.
	InteractionHandler->SetSceneStateListActive(true);
	InteractionHandler->BeginInteraction();
}

void AQuarelVRPawn::OnListsInteractionEnd()
{
	InteractionHandler->EndInteraction();
	InteractionHandler->SetSceneStateListActive(false);
}

void AQuarelVRPawn::OnSphereStartOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp,
	int32 OtherBodyIndex, bool bFromSweep, const FHitResult& SweepResult)
{
	InteractionHandler->BeginOverlap(OverlappedComp, OtherActor, OtherComp, OtherBodyIndex, bFromSweep, SweepResult);
}

void AQuarelVRPawn::OnSphereEndOverlap(UPrimitiveComponent* OverlappedComp, AActor* OtherActor, UPrimitiveComponent* OtherComp, int32 OtherBodyIndex)
{
	InteractionHandler->EndOverlap(OverlappedComp, OtherActor, OtherComp, OtherBodyIndex);
}

TMap<TriggerChannel, AQuarelTransformNode*>& AQuarelVRPawn::GetGrabbed()
{
	return InteractionHandler->GetGrabbed();
}

bool AQuarelVRPawn::GetHitTarget(FHitResult& Hit)
{
	AQuarelVRActor* Controller = PointingController();
	// The result is kept for UpdateTargetBeam as well as returned, so the beam ends where the last
	// query hit. A missing hand counts as a miss.
	bLastHitValid = Controller && Controller->GetVRHitResult(Hit);
	// Copied on a miss too, so LastHit means something only while bLastHitValid is true.
	LastHit = Hit;
	return bLastHitValid;
}

bool AQuarelVRPawn::GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel)
{
	AQuarelVRActor* Controller = PointingController();
	bLastHitValid = Controller && Controller->GetVRHitResultByChannel(Hit, Channel);
	// Overwrites the result of GetHitTarget; the beam follows whichever of the two queries ran
	// last.
	LastHit = Hit;
	return bLastHitValid;
}

void AQuarelVRPawn::GetView(FVector& OutLocation, FRotator& OutRotation)
{
	OutLocation = myCamera->GetComponentLocation();
	OutRotation = myCamera->GetComponentRotation();
}

// Places the preview at the target, facing the viewer, and scales its offset and size with the
// distance so that it looks equally large from near and far. The picture starts invisible, and the
// lines linking it to the target appear when PlayPreviewTextureFade finishes.
void AQuarelVRPawn::ShowPreviewTexture(FVector Location, UTexture* Texture)
{
	const FVector Eye = myCamera->GetComponentLocation();
	const float Distance = (Location - Eye).Size();
	const FRotator Towards = (Location - Eye).Rotation();
	PreviewPlane->SetVisibility(true);
	// The angles change places to suit the plane mesh: the view's pitch goes into the roll and its
	// roll, which is 0 here, into the pitch. Looking level along X gives pitch 0, yaw 90 and roll
	// 90.
	PreviewPlane->SetWorldRotation(FRotator(Towards.Roll, Towards.Yaw + 90.0f, Towards.Pitch + 90.0f));
	const FVector Right = PreviewPlane->GetComponentRotation().RotateVector(FVector(0.0f, 1.0f, 0.0f));
	// The shift along the plane's Y axis is -0.19 times the distance, so a target 1000 units away
	// moves the plane by 190.
	PreviewPlane->SetWorldLocation(Location + Right * (-5.0f * Distance * 0.038f));
	// At a distance of 1000 the scale is about (0.464, 0.232, 0.58), and at 500 it is half of
	// that.
	PreviewPlane->SetWorldScale3D(FVector(0.8f * Distance * 0.00058f, 0.4f * Distance * 0.00058f, Distance * 0.00058f));
	QuarelPreviewPlane::SetTexture(PreviewPlane, this, Texture, 0.0f);
	bPreviewFading = true;
	if (LinesActor)
	{
		LinesActor->SetLinesScale(FVector2D(20.0f, 20.0f));
		LinesActor->SetLinesTargetA(Location, FVector::ZeroVector);
		const float Along = static_cast<float>(static_cast<double>(Distance * 17.0f) * 0.013);
		const float Across = static_cast<float>(static_cast<double>(Distance * 7.0f) * 0.013);
		// The line's end on the plane also grows with the distance: at 1000 units it is offset by
		// about 221 along and 91 across.
		LinesActor->SetLinesTargetB(PreviewPlane, FVector(Along, Across, 0.0f));
		LinesActor->SetLinesFlipAxis(FVector(-1.0f, 1.0f, 1.0f));
	}
	if (AQuarelVRActor* Right = GetRightHand()) Right->SetBeamColor(FLinearColor::Green);
}

void AQuarelVRPawn::HidePreviewTexture()
{
	PreviewPlane->SetVisibility(false);
	if (LinesActor) LinesActor->ShowLines(false);
	// Ends an unfinished fade as well, which would otherwise show the lines again after the plane
	// is gone.
	bPreviewFading = false;
	// Red is the beam colour of teleport mode, which ShowPreviewTexture had changed to green.
	if (AQuarelVRActor* Right = GetRightHand()) Right->SetBeamColor(FLinearColor::Red);
}

void AQuarelVRPawn::SetUserWidget(UQuarelUserWidget* Widget)
{
	// Remembered even without a right hand to show it on, so GetUserWidget still returns it.
	UserWidget = Widget;
	AQuarelVRActor* Right = GetRightHand();
	if (!Right) return;
	Right->SetVRWidget(Widget);
	// A null widget clears the hand's menu and hides it, leaving the last options list remembered.
	if (!Widget)
	{
		Right->ShowVRWidget(false);
		return;
	}
	// Only options lists are remembered; other widgets are shown without replacing the entry.
	if (Cast<UQuarelOptions>(Widget)) LastOptionsListShown = Widget;
	Right->ShowVRWidget(true);
}

AQuarelVRActor* AQuarelVRPawn::GetLeftHand() const
{
	// Held weakly, as are the right hand, the teleport controller and the user widget: each getter
	// returns null once its object is gone, so callers test the result.
	return LeftHandObject.Get();
}

AQuarelVRActor* AQuarelVRPawn::GetRightHand() const
{
	return RightHandObject.Get();
}

AQuarelVRActor* AQuarelVRPawn::GetTeleportController() const
{
	return TeleportController.Get();
}

UQuarelUserWidget* AQuarelVRPawn::GetUserWidget() const
{
	return UserWidget.Get();
}
