/*
 * Shows the loaded scene's model to a fixed camera and lets one or two pointers drag, pinch or
 * turn it, with a ring around the model as the handle for turning. BeginPlay hides the scene and
 * fetches the model; the first Tick with a live model shows it and starts reading the input
 * handler's two records. A press picks the gesture through bMovingModel or bRotatingModel, later
 * ticks carry it out, and a release clears both flags and starts the timer that hides the ring.
 * Taps go separately from the click delegate to the interaction handler.
 */
#include "AR/QuarelARPawn.h"

#include "Components/CameraComponent.h"
#include "Components/InputComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/MovementComponent.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetMathLibrary.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "QuarelARPluginActorComponent.h"
#include "QuarelController.h"
#include "QuarelHighlightManager.h"
#include "QuarelInputHandler.h"
#include "QuarelInteractionHandler.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "UObject/ConstructorHelpers.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelARPawn)
DEFINE_UFUNCTION(AQuarelARPawn, OnClick)

namespace
{
// Screen rays reach this far.
constexpr float RayLength = 320000.0f;
// Also the least earlier pinch distance that counts as one, so a stored 0 means that no pinch is
// under way.
constexpr float NormalTolerance = 1e-8f;
// Limits of the length of the model's scale vector under a pinch.
constexpr float MinScaleLength = 0.001f;
constexpr float MaxScaleLength = 1.069e6f;
constexpr float SnapDegrees = 15.0f;
// Compared with each axis of the pointer's delta by itself: (0.5, 0.5) is no drag, (0.7, 0) is
// one.
constexpr float DragThreshold = 0.6f;

const FLinearColor RingIdleColor(1.0f, 1.0f, 1.0f, 1.0f);
const FLinearColor RingActiveColor(0.15f, 0.15f, 1.0f, 1.0f);

FPlane Ground()
{
	return FPlane(FVector::ZeroVector, FVector::UpVector);
}

bool IsPointer(const FQuarelInputData& Record, int32 State)
{
	return Record.State == State;
}
}

AQuarelARPawn::AQuarelARPawn()
{
	PrimaryActorTick.bCanEverTick = true;
	ARCameraOrigin = CreateDefaultSubobject<USceneComponent>(TEXT("ARCameraOrigin"));
	SetRootComponent(ARCameraOrigin);
	ARCameraOrigin->SetMobility(EComponentMobility::Movable);
	ARCameraOrigin->SetWorldLocation(FVector::ZeroVector);

	ARCamera = CreateDefaultSubobject<UCameraComponent>(TEXT("ARCamera"));
	ARCamera->SetupAttachment(ARCameraOrigin);
	ARCamera->SetFieldOfView(90.0f);
	ARCamera->SetMobility(EComponentMobility::Movable);
	ARCamera->bConstrainAspectRatio = true;
	// Tick sets the camera's transform itself, so a headset must not drive it as well.
	ARCamera->bLockToHmd = false;

	ARPluginComponent = CreateDefaultSubobject<UQuarelARPluginActorComponent>(TEXT("QuarelARPluginComponent"));
	AddOwnedComponent(ARPluginComponent);

	// A thin slab far in front of the camera fills the view behind the model.
	static ConstructorHelpers::FObjectFinder<UStaticMesh> CubeMesh(TEXT("StaticMesh'/Engine/BasicShapes/Cube.Cube'"));
	static ConstructorHelpers::FObjectFinder<UMaterial> CubeMaterial(TEXT("Material'/Engine/BasicShapes/BasicShapeMaterial.BasicShapeMaterial'"));
	Cube = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Cube"));
	if (CubeMesh.Object) Cube->SetStaticMesh(CubeMesh.Object);
	Cube->SetWorldRotation(FRotator::ZeroRotator);
	Cube->SetWorldScale3D(FVector(0.1f, 320000.0f, 320000.0f));
	Cube->SetWorldLocation(FVector(320000.0f, 0.0f, 0.0f));
	// The slab fills the whole view, so it is kept out of the hit tests that tell a press on the
	// model from one beside it.
	Cube->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	if (CubeMaterial.Object) Cube->SetMaterial(0, CubeMaterial.Object);
	Cube->SetupAttachment(ARCamera);

	InteractionHandler = CreateDefaultSubobject<UQuarelInteractionHandler>(TEXT("InteractionHandler"));
	InputHandler = CreateDefaultSubobject<UQuarelInputHandler>(TEXT("QuarelInputHandler"));

	static ConstructorHelpers::FObjectFinder<UStaticMesh> RingMesh(TEXT("StaticMesh'/Game/Props/Rotation_guide.Rotation_guide'"));
	RotaionCircleMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("circle"));
	if (RingMesh.Object) RotaionCircleMesh->SetStaticMesh(RingMesh.Object);
	RotaionCircleMesh->SetWorldScale3D(FVector(100.0f, 100.0f, 100.0f));
	RotaionCircleMesh->SetVisibility(true);

	static ConstructorHelpers::FObjectFinder<UMaterial> RingMaterial(TEXT("Material'/Game/Material/RotationCircleMaterial.RotationCircleMaterial'"));
	RotationCircleBaseMaterial = RingMaterial.Object;
}

void AQuarelARPawn::BeginPlay()
{
	Super::BeginPlay();
	auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (State)
	{
		UQuarelViewerSceneManager* Scenes = State->GetSceneManager();
		ModelToLoaded = Scenes ? Scenes->GetTheScene() : nullptr;
		// The scene draws again from the first tick, once the camera is set.
		State->SetRenderStateVisibility(false);
		if (AQuarelTransformNode* Model = GetModel())
		{
			// Kept before any pinch can change it, as UpdateSizeToRealSize returns to this scale.
			RealModelScale = Model->GetActorScale3D();
			// Has to be set before AddRotationMesh, which sizes the ring from it. Scenes cannot be
			// null here, since the model was just taken from it.
			SceneBounds = Scenes->GetSceneBound();
			AddRotationMesh();
			// The gestures move, turn and scale the model at run time, which a static component
			// would not allow.
			if (USceneComponent* Base = Model->GetBaseComponent()) Base->SetMobility(EComponentMobility::Movable);
		}
	}
	// One record for each pointer of a pinch. UpdateObjectMovementState does nothing with fewer
	// than two.
	InputHandler->SetInputMax(2);
}

void AQuarelARPawn::AddRotationMesh()
{
	AQuarelTransformNode* Model = GetModel();
	if (USceneComponent* Base = Model ? Model->GetBaseComponent() : nullptr)
	{
		RotaionCircleMesh->AttachToComponent(Base, FAttachmentTransformRules::KeepRelativeTransform);
	}
	// The ring spans the largest full extent of the scene.
	const float Size = 2.0f * SceneBounds.GetExtent().GetMax();
	RotaionCircleMesh->SetWorldScale3D(FVector(Size, Size, Size));
	RotaionCircleMesh->SetCollisionObjectType(ECC_Pawn);
	// Only the rotation is absolute: the ring follows its parent's location and scale, but turns
	// only when UpdateModelRotation sets its rotation. Otherwise it would turn once with the
	// parent and once by itself.
	RotaionCircleMesh->SetAbsolute(false, true, false);
	// An instance of its own lets the gestures change colour and alpha without touching the base
	// material.
	CircleMaterial = UMaterialInstanceDynamic::Create(RotationCircleBaseMaterial, this);
	RotaionCircleMesh->SetMaterial(0, CircleMaterial);
}

AQuarelTransformNode* AQuarelARPawn::GetModel() const
{
	return ModelToLoaded.Get();
}

// Returns the model while it still exists. When it has gone, the first call after that ends all
// gestures, stops the hide timer and hides the ring; later calls just return null.
AQuarelTransformNode* AQuarelARPawn::LiveModel()
{
	if (ModelToLoaded.IsValid()) return ModelToLoaded.Get();
	if (bModelShown)
	{
		// The scene went away under the pawn: no gestures on what is left.
		bModelShown = bMovingModel = bRotatingModel = false;
		if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(HideCircleTimer);
		RotaionCircleMesh->SetVisibility(false, true);
	}
	ModelToLoaded.Reset();
	return nullptr;
}

void AQuarelARPawn::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	// Without a model neither the camera nor the gestures are updated, so the code below may count
	// on one at the start of the tick.
	if (!LiveModel()) return;
	if (!bModelShown)
	{
		auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
		if (State) State->SetRenderStateVisibility(true);
		RotaionCircleMesh->SetVisibility(true, true);
		bModelShown = true;
	}
	// No AR device here: the camera stays at the world origin.
	ARCamera->SetWorldTransform(FTransform::Identity);
	UpdateObjectMovementState(DeltaSeconds);
}

// Reads the two pointer records as a small state machine: the first pointer's press chooses the
// gesture, its release ends it, and in between the flags decide which update runs on each tick.
void AQuarelARPawn::UpdateObjectMovementState(float /*DeltaSeconds*/)
{
	const TArray<FQuarelInputData>& Records = InputHandler->GetInputData();
	if (Records.Num() < 2) return;
	const FQuarelInputData& First = Records[0];
	const FQuarelInputData& Second = Records[1];
	FTimerManager& Timers = GetWorld()->GetTimerManager();

	if (IsPointer(First, FQuarelInputData::Pressed) && IsPointer(Second, FQuarelInputData::Idle))
	{
		// A hide still pending from the last gesture would make the ring vanish in the middle of
		// this one.
		Timers.ClearTimer(HideCircleTimer);
		RotaionCircleMesh->SetVisibility(true);
		FHitResult Hit(1.0f);
		const bool bHitNode = GetHitTargetByChannel(Hit, ECC_Pawn) && Cast<AQuarelTransformNode>(Hit.GetActor());
		// A node under the pointer wins over the ring, so the ring is tested only when no node was
		// hit. A press on neither still drags the model.
		if (bHitNode)
		{
			bMovingModel = true;
		}
		else if (TestRotateCircleHit())
		{
			bMovingModel = false;
			bRotatingModel = true;
		}
		else
		{
			bMovingModel = true;
		}
		// Both ground points start at the press, so the first drag step is measured from there and
		// not from where the last gesture ended.
		GetGroundPoint(First.StartPosition, CurrentGroundPoint);
		PreviousGroundPoint = CurrentGroundPoint;
	}
	if (IsPointer(First, FQuarelInputData::Released) && (IsPointer(Second, FQuarelInputData::Idle) || IsPointer(Second, FQuarelInputData::Released)))
	{
		bMovingModel = bRotatingModel = false;
		// A timer already running is left alone; restarting it on every tick spent in the released
		// state would keep putting off the hide.
		if (RotaionCircleMesh->IsVisible() && !Timers.IsTimerActive(HideCircleTimer))
		{
			Timers.SetTimer(HideCircleTimer, this, &AQuarelARPawn::HideRotationMesh, RingHideDelay, false);
		}
	}
	// A second press allows a pinch even if the first one grabbed the ring. UpdateModelRotation
	// does nothing while the second pointer is not idle.
	if (IsPointer(First, FQuarelInputData::Pressed) && IsPointer(Second, FQuarelInputData::Pressed)) bMovingModel = true;

	if (bMovingModel) SetNewLocation();
	if (bRotatingModel)
	{
		if (CircleMaterial)
		{
			CircleMaterial->SetVectorParameterValue(TEXT("Color"), RingActiveColor);
			CircleMaterial->SetScalarParameterValue(TEXT("Alpha"), 0.7f);
		}
		UpdateModelRotation();
	}
	else if (CircleMaterial)
	{
		CircleMaterial->SetVectorParameterValue(TEXT("Color"), RingIdleColor);
		CircleMaterial->SetScalarParameterValue(TEXT("Alpha"), 0.35f);
	}
	// SetNewLocation reuses the last factor on a pinch's first tick, when there is no earlier
	// distance. Clearing it here keeps an ended gesture from scaling the next one.
	if (!bMovingModel) LastPinchFactor = 0.0f;
}

// Tests whether the first pointer is on the ring and, if so, stores the starting state of the
// turn. UpdateModelRotation works from that state alone, so this must have returned true before it
// runs.
bool AQuarelARPawn::TestRotateCircleHit()
{
	FVector Point;
	if (!GetGroundPoint(InputHandler->GetInputData()[0].Position, Point)) return false;
	const FVector Centre = RotaionCircleMesh->GetComponentLocation();
	const float Distance = (Point - Centre).Size();
	const float Radius = RotaionCircleMesh->GetComponentScale().GetMax();
	// The band is wider than the ring so that it is easy to grab: with a ring scale of 200,
	// distances from 170 to 260 from the centre count as hits.
	if (Distance < 0.85f * Radius || Distance > 1.3f * Radius) return false;
	RotationStartDirection = Point - Centre;
	RotationStartDirection.Normalize(NormalTolerance);
	// Lies in the ground plane at a right angle to the start direction. Its side tells which way
	// the pointer went, which the angle between two directions cannot.
	RotationTangent = RotationStartDirection ^ FVector::UpVector;
	RotationTangent.Normalize(NormalTolerance);
	AQuarelTransformNode* Model = GetModel();
	USceneComponent* ModelRoot = Model ? Model->GetRootComponent() : nullptr;
	RotationStartModelRotation = ModelRoot ? ModelRoot->GetComponentRotation() : FRotator::ZeroRotator;
	RotationStartRingRotation = RotaionCircleMesh->GetComponentRotation();
	return true;
}

// Handles the two gestures that share bMovingModel: two dragging pointers scale the model, one
// dragging pointer with the other idle moves it over the ground.
void AQuarelARPawn::SetNewLocation()
{
	const TArray<FQuarelInputData>& Records = InputHandler->GetInputData();
	const FQuarelInputData& First = Records[0];
	const FQuarelInputData& Second = Records[1];
	AQuarelTransformNode* Model = GetModel();

	if (IsPointer(First, FQuarelInputData::Dragging) && IsPointer(Second, FQuarelInputData::Dragging))
	{
		const float Distance = (First.Position - Second.Position).Size();
		float Factor = LastPinchFactor;
		if (LastPinchDistance > NormalTolerance)
		{
			// The factor follows the change in distance since the last tick. If PinchSpeed were 1,
			// pointers moving apart by 10 would give 0.5 and so 1.5 times the scale; moving
			// together gives a negative factor and shrinks the model.
			Factor = (Distance - LastPinchDistance) * PinchSpeed * 0.05f;
			LastPinchFactor = Factor;
		}
		LastPinchDistance = Distance;
		if (Model)
		{
			const FVector Scale = Model->GetActorScale3D() * (1.0f + Factor);
			const float Length = Scale.Size();
			// A scale beyond the limits is dropped, not clamped, so the model keeps its last size.
			// The length is that of the whole vector: a uniform scale of 1 measures about 1.73.
			if (Length >= MinScaleLength && Length <= MaxScaleLength) Model->SetActorScale3D(Scale);
		}
	}
	else
	{
		// Forgetting the distance keeps the next pinch from being measured against where this one
		// stopped.
		LastPinchDistance = 0.0f;
	}

	const bool bMoved = FMath::Abs(First.Delta.X) > DragThreshold || FMath::Abs(First.Delta.Y) > DragThreshold;
	// The threshold is checked before the ground point is updated. Below it CurrentGroundPoint
	// stays as it was, so small movements are not lost but are covered by the next step that
	// passes.
	if (IsPointer(First, FQuarelInputData::Dragging) && IsPointer(Second, FQuarelInputData::Idle) && bMoved &&
		GetGroundPoint(First.Position, CurrentGroundPoint) && Model)
	{
		// Both points lie on the ground plane, so their difference moves the model sideways and
		// leaves its height alone.
		Model->SetActorLocation(Model->GetRootComponent()->GetComponentLocation() + CurrentGroundPoint - PreviousGroundPoint);
	}
	PreviousGroundPoint = CurrentGroundPoint;
}

// Turns model and ring to the start rotation less the snapped angle between the start direction
// and the current one. Starting afresh each tick keeps rounding from adding up over a long drag.
void AQuarelARPawn::UpdateModelRotation()
{
	const TArray<FQuarelInputData>& Records = InputHandler->GetInputData();
	if (!IsPointer(Records[0], FQuarelInputData::Dragging) || !IsPointer(Records[1], FQuarelInputData::Idle)) return;
	FVector Point;
	if (!GetGroundPoint(Records[0].Position, Point)) return;
	FVector Direction = Point - RotaionCircleMesh->GetComponentLocation();
	Direction.Normalize(NormalTolerance);
	// With a start direction along +X the tangent is -Y. A drag towards -Y is then positive, and
	// taking it off the yaw below makes the ring follow the pointer.
	const float Sign = (Direction | RotationTangent) > 0.0f ? 1.0f : -1.0f;
	// Rounding can push the product of two unit vectors just past 1, where the arc cosine has no
	// value; hence the clamp. The result runs from -180 to 180: past half a turn 179 becomes -179,
	// but these snap to 180 and -180, the same orientation, so nothing jumps.
	const float Angle = FMath::Abs(FMath::RadiansToDegrees(FMath::Acos(FMath::Clamp(Direction | RotationStartDirection, -1.0f, 1.0f)))) * Sign;
	// The nearest multiple of the snap, halves going up.
	const float Step = SnapDegrees * FMath::FloorToFloat(Angle / SnapDegrees + 0.5f);

	// An angle of 22 gives a step of 15 and 22.5 gives 30, while -22.5 gives -15.
	FRotator ModelRotation = RotationStartModelRotation;
	ModelRotation.Yaw -= Step;
	if (AQuarelTransformNode* Model = GetModel()) Model->SetActorRotation(ModelRotation);
	FRotator RingRotation = RotationStartRingRotation;
	RingRotation.Yaw -= Step;
	RotaionCircleMesh->SetWorldRotation(RingRotation);
}

void AQuarelARPawn::HideRotationMesh()
{
	RotaionCircleMesh->SetVisibility(false, true);
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(HideCircleTimer);
}

bool AQuarelARPawn::IsRingHidePending() const
{
	const UWorld* World = GetWorld();
	return World && World->GetTimerManager().IsTimerActive(HideCircleTimer);
}

void AQuarelARPawn::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The timer calls back into this pawn, so it must not outlast play.
	if (UWorld* World = GetWorld()) World->GetTimerManager().ClearTimer(HideCircleTimer);
	Super::EndPlay(EndPlayReason);
	ARPluginComponent->CleanUp();
	ARCamera->SetFieldOfView(90.0f);
	// The model is not part of the pawn, so a rotation left by the gestures would stay on it.
	if (AQuarelTransformNode* Model = GetModel()) Model->SetActorRotation(FRotator::ZeroRotator);
}

UPawnMovementComponent* AQuarelARPawn::GetMovementComponent() const
{
	return MovementComponent;
}

void AQuarelARPawn::SetupPlayerInputComponent(UInputComponent* Input)
{
	if (!Input) return;
	// The indices 0 and 1 are the places of the records that the gestures read as first and second
	// pointer, and OnClick relies on 0 as well.
	InputHandler->AddActionBinding(Input, TEXT("Interact"), 0);
	InputHandler->AddActionBinding(Input, TEXT("Interact2"), 1);
	InputHandler->ClickDelegate.BindUObject(this, &AQuarelARPawn::OnClick);
}

void AQuarelARPawn::OnClick(int32 InputIndex)
{
	if (InputIndex != 0 || !InputHandler->GetInputData().IsValidIndex(0)) return;
	// Only a count of exactly 1 interacts, so the further clicks of a quick series do not trigger
	// again.
	if (InputHandler->GetInputData()[0].ClickCount == 1) PerfromInteraction();
}

// Begins and ends an interaction in one go, as a tap has no holding phase. If EndInteraction
// returns false, the actions of the trigger channel are highlighted instead, and their
// un-highlighting is requested at once.
void AQuarelARPawn::PerfromInteraction()
{
	InteractionHandler->BeginInteraction();
	if (InteractionHandler->EndInteraction()) return;
	auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (UQuarelHighlightManager* Highlights = State ? State->GetHighlightManager() : nullptr)
	{
		Highlights->HighlightActions(InteractionHandler->GetTriggerChannel());
		Highlights->RequestUnHighlightAll(1.0f);
	}
}

void AQuarelARPawn::UpdateSizeToRealSize()
{
	if (AQuarelTransformNode* Model = GetModel()) Model->SetActorScale3D(RealModelScale);
	// Comes after the scale, because the offset is taken from bounds that the scale changes.
	RemoveOffsetFromModel();
}

void AQuarelARPawn::RemoveOffsetFromModel()
{
	auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	UQuarelViewerSceneManager* Scenes = State ? State->GetSceneManager() : nullptr;
	if (!Scenes) return;
	const FBox Before = Scenes->GetSceneBound();
	if (AQuarelTransformNode* Model = GetModel())
	{
		FVector Location = Model->GetRootComponent()->GetComponentLocation();
		// Puts the lowest point of the scene on the ground plane at height 0: with a minimum of
		// -30 the model rises by 30.
		Location.Z -= Before.Min.Z;
		Model->SetActorLocation(Location);
	}
	// The move has changed the bounds, so they are read again before the ring is centred under the
	// model at its lowest height.
	const FBox After = Scenes->GetSceneBound();
	RotaionCircleMesh->SetWorldLocation(FVector((After.Min.X + After.Max.X) * 0.5f, (After.Min.Y + After.Max.Y) * 0.5f, After.Min.Z));
}

bool AQuarelARPawn::GetGroundPoint(FVector2D ScreenPosition, FVector& OutPoint)
{
	return GetIntersectPoint(ScreenPosition, OutPoint, Ground());
}

bool AQuarelARPawn::GetIntersectPoint(FVector2D ScreenPosition, FVector& OutPoint, FPlane Plane)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	FVector Origin;
	FVector Direction;
	if (!Viewer || !UGameplayStatics::DeprojectScreenToWorld(Viewer, ScreenPosition, Origin, Direction)) return false;
	float T = 0.0f;
	// The test covers only the segment of RayLength, so a screen point whose ray misses the plane
	// within it returns false. Callers must check that before using OutPoint.
	return UKismetMathLibrary::LinePlaneIntersection(Origin, Origin + Direction * RayLength, Plane, T, OutPoint);
}

bool AQuarelARPawn::GetHitTarget(FHitResult& OutHit)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	return Viewer && Viewer->GetHitAtClickOrCursor(OutHit, InputHandler);
}

bool AQuarelARPawn::GetHitTargetByChannel(FHitResult& OutHit, ECollisionChannel Channel)
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	return Viewer && Viewer->GetHitAtClickOrCursor(OutHit, InputHandler, &Channel);
}

// The location is the root's and the rotation the camera's, so a camera moved away from the root
// would not show in the location.
void AQuarelARPawn::GetView(FVector& OutLocation, FRotator& OutRotation)
{
	OutLocation = GetRootComponent()->GetComponentLocation();
	OutRotation = ARCamera->GetComponentRotation();
}

TMap<TriggerChannel, AQuarelTransformNode*>& AQuarelARPawn::GetGrabbed()
{
	// The caller needs a reference to a map, though this pawn grabs nothing. All pawns of this
	// class share this one, so an entry added to it would show up for each of them.
	static TMap<TriggerChannel, AQuarelTransformNode*> Nothing;
	return Nothing;
}
