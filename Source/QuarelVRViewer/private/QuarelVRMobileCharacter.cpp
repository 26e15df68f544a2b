/*
 * Runs a gaze-driven pawn that has a camera, a screen widget and a menu actor but no hands. The
 * interaction handler holds the state of the modes: the toggles and queries pass through to it,
 * and Tick copies its progress to the screen and brings the menu's list button back in line with
 * it. BeginPlay takes the screen from the HUD and spawns the menu, which EndPlay destroys again.
 * Hit tests go through the player's controller, and taps are counted on release and judged when a
 * timer runs out.
 */
#include "QuarelVRMobileCharacter.h"

#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "GUI/QuarelFreeInteractionGUIActor.h"
#include "GUI/QuarelVRMobileCharacterWidget.h"
#include "GameFramework/MovementComponent.h"
#include "IHeadMountedDisplay.h"
#include "Materials/Material.h"
#include "QuarelController.h"
#include "QuarelHUD.h"
#include "QuarelInteractionHandler.h"
#include "QuarelPreviewPlane.h"
#include "UObject/ConstructorHelpers.h"
#include "World/Engine.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelVRMobileCharacter)
DEFINE_UFUNCTION(AQuarelVRMobileCharacter, GetView)

namespace
{
IHeadMountedDisplay* GetDisplay()
{
	// Null without an engine or a display device, so callers check the result before using it.
	return GEngine ? GEngine->HMDDevice.Get() : nullptr;
}
}

AQuarelVRMobileCharacter::AQuarelVRMobileCharacter()
{
	PrimaryActorTick.bCanEverTick = true;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("TheRoot")));
	MobileOrigin = CreateDefaultSubobject<USceneComponent>(TEXT("MobileOrigin"));
	MobileOrigin->SetupAttachment(GetRootComponent());
	// The camera hangs from this point, 180 units above the root, while the root itself stays at
	// the pawn's base.
	MobileOrigin->SetRelativeLocation(FVector(0.0f, 0.0f, 180.0f));
	MobileCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("MobileCamera"));
	MobileCamera->SetupAttachment(MobileOrigin);
	MobileCamera->bLockToHmd = true;
	MobileCamera->bUsePawnControlRotation = false;
	UFloatingPawnMovement* Floating = CreateDefaultSubobject<UFloatingPawnMovement>(TEXT("MovementComponent"));
	// Movement is applied to the root, so the camera and all that hangs from it travel along.
	Floating->SetUpdatedComponent(GetRootComponent());
	MovementComponent = Floating;

	HUDWidgetComponent = CreateDefaultSubobject<UWidgetComponent>(TEXT("HUDWidget"));
	HUDWidgetComponent->SetupAttachment(MobileCamera);
	HUDWidgetComponent->SetRelativeLocation(FVector(100.0f, 0.0f, 0.0f));
	// The half turn makes the widget's front face the camera, 100 units behind it. At one unit per
	// pixel and a scale of 0.1, the 128 pixel draw size comes to 12.8 units across.
	HUDWidgetComponent->SetRelativeRotation(FRotator(0.0f, 180.0f, 0.0f));
	HUDWidgetComponent->SetRelativeScale3D(FVector(0.1f));
	HUDWidgetComponent->SetTwoSided(true);
	HUDWidgetComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	HUDWidgetComponent->SetDrawSize(FVector2D(128.0f, 128.0f));
	HUDWidgetComponent->SetBlendMode(EWidgetBlendMode::Transparent);
	HUDWidgetComponent->SetTranslucentSortPriority(100);

	static ConstructorHelpers::FObjectFinder<UStaticMesh> PlaneMesh(TEXT("StaticMesh'/Game/Props/Plane.Plane'"));
	static ConstructorHelpers::FObjectFinder<UMaterial> PlaneMaterial(TEXT("Material'/Game/QuarelGUI/GUIMat.GUIMat'"));
	PreviewPlane = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("PreviewPlane"));
	PreviewPlane->SetupAttachment(MobileCamera);
	PreviewPlane->SetVisibility(false);
	// A picture in front of the eyes, never something to point at.
	PreviewPlane->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	if (PlaneMesh.Object) PreviewPlane->SetStaticMesh(PlaneMesh.Object);
	if (PlaneMaterial.Object) PreviewPlane->SetMaterial(0, PlaneMaterial.Object);
	PreviewPlane->SetRelativeLocation(FVector(70.0f, 0.0f, -20.0f));
	PreviewPlane->SetRelativeRotation(FRotator(0.0f, 90.0f, 60.0f));
	// Only the scale becomes absolute: the plane still moves and turns with the camera, but its
	// size no longer depends on the scale of its parents.
	PreviewPlane->SetAbsolute(false, false, true);
	PreviewPlane->SetWorldScale3D(FVector(0.04f, 0.02f, 1.0f));

	InteractionHandler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));
	InteractionHandler->SetInteractionMode(EInteractionMode::Free);
}

void AQuarelVRMobileCharacter::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	if (!World) return;
	APlayerController* Controller = World->GetFirstPlayerController();
	// Without a player controller or a HUD of this type the screen stays unset, and Tick skips it
	// through the null weak pointer.
	if (AQuarelHUD* HUD = Controller ? Cast<AQuarelHUD>(Controller->GetHUD()) : nullptr)
	{
		HUDWidgetComponent->SetMaterial(0, HUD->WidgetsMaterial);
		VRMobileWidget = HUD->GetVRMobileWidget();
		HUDWidgetComponent->SetWidget(VRMobileWidget.Get());
		if (UQuarelVRMobileCharacterWidget* Screen = VRMobileWidget.Get()) Screen->ShowCursor(true);
	}
	AQuarelFreeInteractionGUIActor* Menu = World->SpawnActor<AQuarelFreeInteractionGUIActor>();
	FreeInteractionGUI = Menu;
	// Attached to the root and not to the camera, the menu travels with the pawn but is not swung
	// around by head turns; Tick passes it the view instead.
	if (Menu) Menu->AttachToComponent(GetRootComponent(), FAttachmentTransformRules::KeepRelativeTransform);
}

AQuarelFreeInteractionGUIActor* AQuarelVRMobileCharacter::GetFreeInteractionGUI() const
{
	return FreeInteractionGUI.Get();
}

void AQuarelVRMobileCharacter::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	const float Progress = InteractionHandler->GetFreeInteractionData().Progress;
	// Progress at or below zero hides the indicator and is sent as 0, so -1 gives (false, 0) and
	// 0.4 gives (true, 0.4).
	if (UQuarelVRMobileCharacterWidget* Screen = VRMobileWidget.Get()) Screen->ShowProgress(Progress > 0.0f, Progress > 0.0f ? Progress : 0.0f);
	AQuarelFreeInteractionGUIActor* Menu = FreeInteractionGUI.Get();
	if (!Menu) return;
	Menu->UpdateWithView(MobileCamera->GetComponentQuat(), DeltaSeconds);
	// The list mode may have ended elsewhere (a scene-state list action).
	if (!InteractionHandler->IsSceneStateListActive() && Menu->IsListPickingButtonActive()) Menu->SetListPickingButtonState(false);
}

void AQuarelVRMobileCharacter::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// A pending tap window is cancelled so that ResetTap cannot switch stereo while the pawn is
	// going away.
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(TapTimerHandle);
	Super::EndPlay(EndPlayReason);
	// An attached actor is not destroyed along with its parent, so the menu has to be removed
	// here.
	if (AQuarelFreeInteractionGUIActor* Menu = FreeInteractionGUI.Get()) Menu->Destroy();
	FreeInteractionGUI.Reset();
	if (IHeadMountedDisplay* Display = GetDisplay()) Display->EnableHMD(false);
}

void AQuarelVRMobileCharacter::SetupPlayerInputComponent(UInputComponent* Input)
{
	if (!Input) return;
	// The press handler has an empty body; a tap counts when the button is released.
	Input->BindAction(TEXT("Interact"), IE_Pressed, this, &AQuarelVRMobileCharacter::InteractionStarted);
	Input->BindAction(TEXT("Interact"), IE_Released, this, &AQuarelVRMobileCharacter::InteractionStoped);
	Input->BindAxis(TEXT("Turn"), this, &AQuarelVRMobileCharacter::Turn);
	Input->BindAxis(TEXT("LookUp"), this, &AQuarelVRMobileCharacter::LookUp);
}

void AQuarelVRMobileCharacter::InteractionStoped()
{
	// A fourth tap inside the window neither counts nor restarts it.
	if (TapCount >= 3) return;
	if (UWorld* World = GetWorld())
	{
		// Each counted tap restarts the 0.3 second window, so the gap between taps matters and not
		// the total time. Taps at 0 and 0.2 seconds let ResetTap run at 0.5 with a count of 2.
		World->GetTimerManager().SetTimer(TapTimerHandle, this, &AQuarelVRMobileCharacter::ResetTap, TapWindow, false);
	}
	++TapCount;
}

void AQuarelVRMobileCharacter::ResetTap()
{
	IHeadMountedDisplay* Display = GetDisplay();
	// Exactly two taps switch stereo. One or three only reset the count, which is why the decision
	// waits for the window to close.
	if (TapCount == 2 && Display) Display->EnableStereo(!Display->IsStereoEnabled());
	TapCount = 0;
}

void AQuarelVRMobileCharacter::Turn(float Value)
{
	FRotator Rotation = MobileCamera->GetComponentRotation();
	Rotation.Yaw += Value;
	MobileCamera->SetWorldRotation(Rotation);
}

void AQuarelVRMobileCharacter::LookUp(float Value)
{
	FRotator Rotation = MobileCamera->GetComponentRotation();
	// A positive Value looks down. The clamp stops short of straight up and down, where yaw and
	// roll can no longer be told apart: pitch 80 with Value -20 would be 100 and becomes 89.
	Rotation.Pitch = FMath::Clamp(Rotation.Pitch - Value, -89.0f, 89.0f);
	MobileCamera->SetWorldRotation(Rotation);
}

void AQuarelVRMobileCharacter::ToggleFreeActionInteraction()
{
	// The present state is read from the handler and not from a copy here, so the toggle stays
	// right when the mode was changed elsewhere.
	InteractionHandler->EnableFreeActionInteraction(!InteractionHandler->GetFreeInteractionData().bFreeActionEnabled);
}

void AQuarelVRMobileCharacter::ToggleTeleportation()
{
	InteractionHandler->SetTeleportationActive(!InteractionHandler->IsTeleportationActive());
}

void AQuarelVRMobileCharacter::EnableInteraction(bool bEnable)
{
	// Gaze actions and gaze navigation are switched together, whatever state each was in before.
	InteractionHandler->EnableFreeActionInteraction(bEnable);
	InteractionHandler->EnableFreeNavigation(bEnable);
}

bool AQuarelVRMobileCharacter::IsTeleportActive() const
{
	return InteractionHandler->IsTeleportationActive();
}

bool AQuarelVRMobileCharacter::IsListPickingActive() const
{
	return InteractionHandler->IsSceneStateListActive();
}

void AQuarelVRMobileCharacter::ToggleListPicking()
{
	InteractionHandler->SetSceneStateListActive(!InteractionHandler->IsSceneStateListActive());
}

bool AQuarelVRMobileCharacter::GetHitTarget(FHitResult& OutHit)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	// Without an AQuarelController the result is false and OutHit keeps what the caller put in it.
	return Viewer && Viewer->GetHitAtScreenPos(OutHit, false);
}

bool AQuarelVRMobileCharacter::GetHitTargetByChannel(FHitResult& OutHit, ECollisionChannel Channel)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	return Viewer && Viewer->GetHitAtScreenPosByChannel(OutHit, Channel, false);
}

// The location is ignored because the plane has a fixed place in front of the camera.
void AQuarelVRMobileCharacter::ShowPreviewTexture(FVector /*Location*/, UTexture* Texture)
{
	// The mobile preview shows at once, without fading in.
	PreviewPlane->SetVisibility(true);
	QuarelPreviewPlane::SetTexture(PreviewPlane, this, Texture, 1.0f);
}

void AQuarelVRMobileCharacter::HidePreviewTexture()
{
	PreviewPlane->SetVisibility(false);
}

void AQuarelVRMobileCharacter::GetView(FVector& OutLocation, FRotator& OutRotation)
{
	// The location is that of the root at the pawn's base, while the rotation is that of the
	// camera.
	OutLocation = GetRootComponent()->GetComponentLocation();
	OutRotation = MobileCamera->GetComponentRotation();
}

TMap<TriggerChannel, AQuarelTransformNode*>& AQuarelVRMobileCharacter::GetGrabbed()
{
	// This pawn holds nothing, but the interface wants a reference. The one static map is shared
	// by all pawns of this class, so callers must not add entries to it.
	static TMap<TriggerChannel, AQuarelTransformNode*> Nothing;
	return Nothing;
}
