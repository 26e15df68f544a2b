/*
 * Steers an orbit camera held in two parts: the root carries the position, the camera on it the
 * rotation. Wheel and pointer input collects in PendingRotation and PendingZoom, and
 * UpdateNavigation applies a smoothed share per tick, leaving the rest for later frames. Both act
 * about OrbitCenter, which BeginPlay takes from the scene bound and FocusToHitTarget from a node.
 * While bFollowTarget is set, FollowMechTarget moves the root instead and navigation input is
 * discarded.
 */
#include "QuarelMechanicalCharacter.h"

#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "GameFramework/MovementComponent.h"
#include "GameFramework/PlayerController.h"
#include "QuarelController.h"
#include "QuarelHUD.h"
#include "QuarelHighlightManager.h"
#include "QuarelInputHandler.h"
#include "QuarelInteractionHandler.h"
#include "QuarelPointerNavigation.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelMechanicalCharacter)
DEFINE_UFUNCTION(AQuarelMechanicalCharacter, OnClick)
DEFINE_UFUNCTION(AQuarelMechanicalCharacter, GetView)

AQuarelMechanicalCharacter::AQuarelMechanicalCharacter()
{
	PrimaryActorTick.bCanEverTick = true;
	SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("TheRoot")));
	MechanicalCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("MechanicalCamera"));
	MechanicalCamera->SetupAttachment(GetRootComponent());
	MechanicalCamera->bLockToHmd = false;
	MechanicalCamera->bUsePawnControlRotation = false;
	MechanicalCamera->SetWorldRotation(FRotator(-45.0f, 90.0f, 0.0f));
	MovementComponent = CreateDefaultSubobject<UFloatingPawnMovement>(TEXT("MovementComponent"));
	MovementComponent->SetUpdatedComponent(GetRootComponent());
	InteractionHandler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));
	InputHandler = CreateDefaultSubobject<UQuarelInputHandler>(TEXT("QuarelInputHandler"));
}

void AQuarelMechanicalCharacter::BeginPlay()
{
	Super::BeginPlay();
	if (auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr)
	{
		if (UQuarelViewerSceneManager* Scene = State->GetSceneManager())
		{
			// An empty scene has no bound: its orbit is about the origin.
			const FBox Bound = Scene->GetSceneBound();
			OrbitCenter = Bound.IsValid ? Bound.GetCenter() : FVector::ZeroVector;
			const float Diagonal = Bound.IsValid ? (Bound.Max - Bound.Min).Size() : 0.0f;
			MinOrbitDistance = FMath::Max(MinOrbitDistanceFraction * Diagonal, MinOrbitDistanceFloor);
			// A scene box of 200 x 100 x 200 has a diagonal of 300: the camera starts 450 from the
			// centre and may zoom in to 3. Without a bound both distances are the floor, 0.1.
			const float Distance = Bound.IsValid ? 1.5f * Diagonal : MinOrbitDistance;
			GetRootComponent()->SetWorldLocation(OrbitCenter - MechanicalCamera->GetForwardVector() * Distance);
		}
	}
	InputHandler->SetInputMax(2);
}

void AQuarelMechanicalCharacter::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UpdateNavigation(DeltaSeconds);
}

void AQuarelMechanicalCharacter::SetupPlayerInputComponent(UInputComponent* Input)
{
	Super::SetupPlayerInputComponent(Input);
	if (!Input) return;
	InputHandler->AddActionBinding(Input, TEXT("Interact"), 0);
	InputHandler->AddActionBinding(Input, TEXT("Interact2"), 1);
	InputHandler->ClickDelegate.BindUObject(this, &AQuarelMechanicalCharacter::OnClick);
	Input->BindAxis(TEXT("MouseWheel"), this, &AQuarelMechanicalCharacter::OnMouseWheel);
	Input->BindAction(TEXT("ToggleList"), IE_Pressed, this, &AQuarelMechanicalCharacter::OnToggleListPressed);
	Input->BindAction(TEXT("ToggleList"), IE_Released, this, &AQuarelMechanicalCharacter::OnToggleListReleased);
	Input->BindAction(TEXT("ToggleMenu"), IE_Released, this, &AQuarelMechanicalCharacter::OnToggleMenu);
}

UPawnMovementComponent* AQuarelMechanicalCharacter::GetMovementComponent() const
{
	return MovementComponent;
}

void AQuarelMechanicalCharacter::OnClick(int32 InputIndex)
{
	if (InputIndex != 0 || !InputHandler->GetInputData().IsValidIndex(0)) return;
	const int32 Count = InputHandler->GetInputData()[0].ClickCount;
	if (Count == 1)
		PerfromInteraction();
	else if (Count == 2)
		FocusToHitTarget();
}

void AQuarelMechanicalCharacter::OnMouseWheel(float Value)
{
	// Zoom is a fraction of the distance to OrbitCenter, not a length: a wheel value of 1 asks for
	// 0.1, spread over the coming frames.
	PendingZoom += Value * ZoomSpeed;
}

void AQuarelMechanicalCharacter::OnToggleListPressed()
{
	InteractionHandler->SetSceneStateListActive(true);
	InteractionHandler->BeginInteraction();
}

void AQuarelMechanicalCharacter::OnToggleListReleased()
{
	// The reverse order of the press: the list stays active until the interaction has ended.
	InteractionHandler->EndInteraction();
	InteractionHandler->SetSceneStateListActive(false);
}

void AQuarelMechanicalCharacter::OnToggleMenu()
{
	auto* Player = Cast<APlayerController>(GetController());
	if (auto* HUD = Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr) HUD->ShowMenu(!HUD->IsMenuShown());
}

void AQuarelMechanicalCharacter::ToggleListPicking()
{
	InteractionHandler->SetSceneStateListActive(!InteractionHandler->IsSceneStateListActive());
}

void AQuarelMechanicalCharacter::UpdateNavigation(float DeltaSeconds)
{
	QuarelPointerNavigation::ReadPointers(
		InputHandler->GetInputData(), RotationSpeed, ZoomSpeed * 0.05f, PendingRotation, PendingZoom, LastPinchDistance);
	// Pointers are read even during a flight and the result thrown away, so a drag made meanwhile
	// does not turn the camera on arrival.
	if (bFollowTarget)
	{
		PendingRotation = FRotator::ZeroRotator;
		PendingZoom = 0.0f;
		FollowMechTarget(DeltaSeconds);
		return;
	}
	const float T = QuarelPointerNavigation::SmoothingStep(DeltaSeconds);
	FRotator Step = QuarelPointerNavigation::ScaledRotation(PendingRotation, T);
	// If Step.Pitch is 0.2 and the limit leaves 0.05, step and pending pitch both become 0.05, and
	// the subtraction after SetOrbit brings the pending pitch to 0.
	const float Pitch = PitchStepWithinLimit(Step.Pitch);
	// A drag beyond the limit is dropped, so that dragging back acts at once.
	if (Pitch != Step.Pitch) PendingRotation.Pitch = Step.Pitch = Pitch;
	SetOrbit(Step);
	PendingRotation -= Step;

	const float Zoom = T * PendingZoom;
	const FVector Moved = ZoomedLocation(Zoom);
	// Measured from the world origin, not from OrbitCenter. A dropped step still comes off
	// PendingZoom, so it does not pile up and delay zooming back.
	if (Moved.Size() <= MaxDistanceFromOrigin) GetRootComponent()->SetWorldLocation(Moved);
	PendingZoom -= Zoom;
}

// Moves along the line to OrbitCenter: at distance 100 a Zoom of 0.25 gives 75, one of -0.25 gives
// 125. A Zoom of 1.2 would end 20 behind the centre, so it stops at MinOrbitDistance on the near
// side.
FVector AQuarelMechanicalCharacter::ZoomedLocation(float Zoom) const
{
	const FVector Location = GetRootComponent()->GetComponentLocation();
	const FVector Moved = Location + (OrbitCenter - Location) * Zoom;
	const float Distance = (Location - OrbitCenter).Size();
	// A burst of notches asks for a step of the whole distance or more.
	const float Wanted = Distance * (1.0f - Zoom);
	// Closer than the minimum already (a small focused node): zooming out
	// goes on from there, only the centre itself gives it no direction.
	if (Zoom == 0.0f || Wanted >= MinOrbitDistance || (Zoom < 0.0f && Distance > 0.0f)) return Moved;
	// Zooming in from inside the minimum keeps the present distance, so the camera is not pushed
	// outward. Zooming out gets here only from the centre itself and backs off to the minimum.
	const float Kept = Zoom > 0.0f ? FMath::Min(Distance, MinOrbitDistance) : MinOrbitDistance;
	if (Kept == Distance) return Location;
	const FVector Away = Distance > 0.0f ? (Location - OrbitCenter) / Distance : -MechanicalCamera->GetForwardVector();
	return OrbitCenter + Away * Kept;
}

float AQuarelMechanicalCharacter::PitchStepWithinLimit(float PitchStep) const
{
	// The camera never rolls, so its right axis stays level and a step
	// about it lowers the view by the step's angle.
	const float Limit = FMath::DegreesToRadians(MaxPitchDegrees);
	const float Elevation = FMath::Asin(FMath::Clamp(MechanicalCamera->GetForwardVector().Z, -1.0f, 1.0f));
	// Looking 45 degrees down, a step may lower the view by 44 degrees more or raise it by 134.
	// The zero in both bounds lets a camera already past the limit stand still instead of being
	// forced back.
	const float Lower = FMath::Min(0.0f, Elevation - Limit);
	const float Upper = FMath::Max(0.0f, Elevation + Limit);
	return FMath::Clamp(PitchStep, Lower, Upper);
}

void AQuarelMechanicalCharacter::SetOrbit(FRotator Step)
{
	bFollowTarget = false;
	Step.Pitch = PitchStepWithinLimit(Step.Pitch);
	// The turn is built from the camera before it rotates, then applied to its rotation and to the
	// root's offset alike. This keeps the distance to OrbitCenter and the centre's place in the
	// view.
	const FQuat Turn = QuarelPointerNavigation::MakeTurn(MechanicalCamera, Step);
	MechanicalCamera->SetWorldRotation(Turn * MechanicalCamera->GetComponentQuat());
	const FVector Location = GetRootComponent()->GetComponentLocation();
	GetRootComponent()->SetWorldLocation(OrbitCenter + Turn.RotateVector(Location - OrbitCenter));
}

void AQuarelMechanicalCharacter::PerfromInteraction()
{
	InteractionHandler->BeginInteraction();
	// A click begins and ends the interaction at once; the highlights are for a click whose
	// EndInteraction returns false.
	if (InteractionHandler->EndInteraction()) return;
	auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (UQuarelHighlightManager* Highlights = State ? State->GetHighlightManager() : nullptr)
	{
		Highlights->HighlightActions(InteractionHandler->GetTriggerChannel());
		Highlights->RequestUnHighlightAll(1.0f);
	}
}

void AQuarelMechanicalCharacter::FocusToHitTarget()
{
	FHitResult Hit(1.0f);
	if (!GetHitTargetByChannel(Hit, ECC_Pawn)) return;
	AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(Hit.GetActor());
	if (!Node) return;
	// After moving up, the root is the focused node, so the next double click on the same child
	// goes back to the child.
	if (Node == FocusedNode.Get())
	{
		auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
		UQuarelViewerSceneManager* Scene = State ? State->GetSceneManager() : nullptr;
		if (Scene)
		{
			// No top-level node above: the hit node stays focused.
			if (AQuarelTransformNode* Root = Scene->GetNodeRoot(Node)) Node = Root;
		}
	}
	// Recorded before the bound is checked: a node without a bound starts no flight, yet a second
	// double click on it still moves up to its root.
	FocusedNode = Node;
	const FBox Bound = Node->GetOverallBoundingBox();
	if (!Bound.IsValid) return;
	OrbitCenter = Bound.GetCenter();
	FocusDistance = 1.5f * (Bound.Max - Bound.Min).Size();
	bFollowTarget = true;
}

void AQuarelMechanicalCharacter::FollowMechTarget(float DeltaSeconds)
{
	const FVector Target = OrbitCenter - MechanicalCamera->GetForwardVector() * FocusDistance;
	const FVector Location = GetRootComponent()->GetComponentLocation();
	// At 60 frames per second a frame covers a sixth of the remaining way, at 0.1 seconds or
	// longer all of it. Such shrinking steps hardly arrive, so the flight ends with a jump once
	// less than 50 * DeltaSeconds remains, about 0.83 at that rate.
	const float S = FMath::Clamp(10.0f * DeltaSeconds, 0.0f, 1.0f);
	const FVector Moved = Location + (Target - Location) * S;
	GetRootComponent()->SetWorldLocation(Moved);
	if (50.0f * DeltaSeconds > (Target - Moved).Size())
	{
		GetRootComponent()->SetWorldLocation(Target);
		bFollowTarget = false;
	}
}

bool AQuarelMechanicalCharacter::GetHitTarget(FHitResult& Hit)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	return Viewer && Viewer->GetHitAtClickOrCursor(Hit, InputHandler);
}

bool AQuarelMechanicalCharacter::GetHitTargetByChannel(FHitResult& Hit, ECollisionChannel Channel)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	return Viewer && Viewer->GetHitAtClickOrCursor(Hit, InputHandler, &Channel);
}

void AQuarelMechanicalCharacter::GetView(FVector& OutLocation, FRotator& OutRotation)
{
	OutLocation = GetRootComponent()->GetComponentLocation();
	OutRotation = MechanicalCamera->GetComponentRotation();
}

TMap<TriggerChannel, AQuarelTransformNode*>& AQuarelMechanicalCharacter::GetGrabbed()
{
	// This pawn grabs nothing, but the interface returns a reference: one empty map serves all
	// pawns of this class.
	static TMap<TriggerChannel, AQuarelTransformNode*> Nothing;
	return Nothing;
}

AQuarelTransformNode* AQuarelMechanicalCharacter::GetFocusedNode() const
{
	return FocusedNode.Get();
}
