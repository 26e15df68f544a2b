/*
 * Runs one hand of the VR pawn from tick to tick. Tick throws away the last arc and, while the
 * teleporter is on, traces a new path, tests where it ends, places the markers and builds the
 * segments again, then paints them in the normal or the refused set. Two results stay apart:
 * bTraceValid decides whether arc and markers show, bDestinationRefused picks the materials and
 * the answer of SetTeleportDestination. The pointer ray, the beam and the widget work on demand,
 * outside that cycle. The order inside Tick matters, since later steps read fields that earlier
 * ones write.
 */
#include "QuarelVRActor.h"

#include "AI/NavigationSystem.h"
#include "Components/ArrowComponent.h"
#include "Components/SphereComponent.h"
#include "Components/SplineComponent.h"
#include "Components/SplineMeshComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Components/WidgetComponent.h"
#include "HeadMountedDisplayFunctionLibrary.h"
#include "Kismet/KismetMathLibrary.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceConstant.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "MotionControllerComponent.h"
#include "QuarelGroundSlope.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "UObject/ConstructorHelpers.h"
#include "World/CollisionProfile.h"
#include "World/Engine.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelVRActor)

namespace
{
const TCHAR* const SphereMeshPath = TEXT("StaticMesh'/Engine/BasicShapes/Sphere.Sphere'");
const TCHAR* const ArcEndPointPath = TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_ArcEndpoint.M_ArcEndpoint'");
const TCHAR* const ArcEndPointRefusedPath = TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_ArcEndpointRefused.M_ArcEndpointRefused'");

// The markers are the engine's dynamic meshes: the pointer, which looks for
// world-static objects, passes through them, and none of them stops the
// arc (it sweeps on the pawn channel).
void MakeMarker(UStaticMeshComponent* Marker)
{
	Marker->SetCollisionObjectType(ECC_WorldDynamic);
	Marker->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
}

// FObjectFinder may only be used while a UObject is being constructed, so this helper belongs to
// the constructor alone. A missing asset gives null.
template <typename T>
T* Find(const TCHAR* Path)
{
	ConstructorHelpers::FObjectFinder<T> Finder(Path);
	return Finder.Object;
}

// A null material leaves the component with the one it has, so a marker whose refused material did
// not load keeps its normal look.
void SetMaterialIfAny(UPrimitiveComponent* Component, UMaterialInterface* Material)
{
	if (Component && Material) Component->SetMaterial(0, Material);
}
}

// Ring and Arrow hang below TeleportCylinder and RoomScaleMesh below Arrow, so moving the cylinder
// carries the whole destination marker, and a visibility change that propagates reaches all four.
// SplineComp, BeamSpline and BeamEndPoint get no parent, because the positions they are given are
// world positions.
AQuarelVRActor::AQuarelVRActor()
{
	PrimaryActorTick.bCanEverTick = true;

	BeamStaticMesh = Find<UStaticMesh>(TEXT("StaticMesh'/Game/VRContent/VirtualReality/Meshes/BeamMesh.BeamMesh'"));
	ArcEndPointMaterial = Find<UMaterial>(ArcEndPointPath);
	ArcEndPointRefusedMaterial = Find<UMaterial>(ArcEndPointRefusedPath);
	CylinderMaterial = Find<UMaterial>(TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_TeleportPreviews.M_TeleportPreviews'"));
	CylinderRefusedMaterial =
		Find<UMaterial>(TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_TeleportPreviewsRefused.M_TeleportPreviewsRefused'"));
	RingMaterial = Find<UMaterial>(ArcEndPointPath);
	RingRefusedMaterial = Find<UMaterial>(ArcEndPointRefusedPath);
	RoomScaleMaterial = Find<UMaterialInstanceConstant>(
		TEXT("MaterialInstanceConstant'/Game/VRContent/VirtualReality/Materials/MI_ChaperoneOutline.MI_ChaperoneOutline'"));
	RoomScaleRefusedMaterial = Find<UMaterialInstanceConstant>(
		TEXT("MaterialInstanceConstant'/Game/VRContent/VirtualReality/Materials/MI_ChaperoneOutlineRefused.MI_ChaperoneOutlineRefused'"));
	ArcRefusedMaterial = Find<UMaterial>(TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_SplineArcMatRefused.M_SplineArcMatRefused'"));
	ArcMaterial = Find<UMaterial>(TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_SplineArcMat.M_SplineArcMat'"));
	UStaticMesh* SphereMesh = Find<UStaticMesh>(SphereMeshPath);

	VROriginComp = CreateDefaultSubobject<USceneComponent>(TEXT("VRCameraOrigin"));
	SetRootComponent(VROriginComp);

	MotionController = CreateDefaultSubobject<UMotionControllerComponent>(TEXT("LeftHand"));
	MotionController->SetHand(EControllerHand::Left);
	MotionController->SetupAttachment(VROriginComp);

	MeshHand = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Hand"));
	MeshHand->SetupAttachment(MotionController);
	MeshHand->SetRelativeRotation(FRotator::ZeroRotator);
	MeshHand->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	GrabSphere = CreateDefaultSubobject<USphereComponent>(TEXT("sphere"));
	GrabSphere->SetupAttachment(MeshHand);
	GrabSphere->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	ArcDirection = CreateDefaultSubobject<UArrowComponent>(TEXT("AcrDirection"));
	ArcDirection->SetupAttachment(MeshHand);
	ArcDirection->SetRelativeLocation(FVector(-1.0385f, 2.529867f, -8.11225f));
	ArcDirection->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);

	// Without a parent the spline's local space is the world's as long as nothing moves it.
	// UpdateArcSpline adds the traced world positions as local points, so attaching the spline to
	// the hand would displace the arc.
	SplineComp = CreateDefaultSubobject<USplineComponent>(TEXT("Spline"));
	SplineComp->SetMobility(EComponentMobility::Movable);
	// A path only: the arc's segments are what is drawn.
	SplineComp->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	ArcEndPoint = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("ArcEndPoint"));
	if (SphereMesh) ArcEndPoint->SetStaticMesh(SphereMesh);
	ArcEndPoint->SetupAttachment(VROriginComp);
	ArcEndPoint->SetRelativeScale3D(FVector(0.15f, 0.15f, 0.15f));
	SetMaterialIfAny(ArcEndPoint, ArcEndPointMaterial);
	ArcEndPoint->SetVisibility(false);
	MakeMarker(ArcEndPoint);

	TeleportCylinder = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("TeleportCylinder"));
	if (UStaticMesh* Cylinder = Find<UStaticMesh>(TEXT("StaticMesh'/Engine/BasicShapes/Cylinder.Cylinder'")))
		TeleportCylinder->SetStaticMesh(Cylinder);
	TeleportCylinder->SetupAttachment(VROriginComp);
	SetMaterialIfAny(TeleportCylinder, CylinderMaterial);
	TeleportCylinder->SetRelativeScale3D(FVector(0.75f, 0.75f, 1.0f));
	MakeMarker(TeleportCylinder);

	Ring = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Ring"));
	if (UStaticMesh* Fat = Find<UStaticMesh>(TEXT("StaticMesh'/Game/VRContent/VirtualReality/Meshes/SM_FatCylinder.SM_FatCylinder'")))
		Ring->SetStaticMesh(Fat);
	Ring->SetupAttachment(TeleportCylinder);
	SetMaterialIfAny(Ring, RingMaterial);
	Ring->SetRelativeScale3D(FVector(0.5f, 0.5f, 0.15f));
	MakeMarker(Ring);

	Arrow = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Arrow"));
	if (UStaticMesh* Beacon = Find<UStaticMesh>(TEXT("StaticMesh'/Game/VRContent/VirtualReality/Meshes/BeaconDirection.BeaconDirection'")))
		Arrow->SetStaticMesh(Beacon);
	Arrow->SetupAttachment(TeleportCylinder);
	SetMaterialIfAny(Arrow, ArcEndPointMaterial);
	MakeMarker(Arrow);

	RoomScaleMesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("RoomScaleMesh"));
	if (UStaticMesh* Cube = Find<UStaticMesh>(TEXT("StaticMesh'/Game/VRContent/VirtualReality/Meshes/1x1_cube.1x1_cube'")))
		RoomScaleMesh->SetStaticMesh(Cube);
	RoomScaleMesh->SetupAttachment(Arrow);
	SetMaterialIfAny(RoomScaleMesh, RoomScaleMaterial);
	MakeMarker(RoomScaleMesh);

	BeamSpline = CreateDefaultSubobject<USplineMeshComponent>(TEXT("BeamSpline"));
	if (BeamStaticMesh) BeamSpline->SetStaticMesh(BeamStaticMesh);
	BeamSpline->SetMobility(EComponentMobility::Movable);
	BeamSpline->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	BeamEndPoint = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("BeanEndPoint"));
	if (SphereMesh) BeamEndPoint->SetStaticMesh(SphereMesh);
	BeamEndPoint->SetRelativeScale3D(FVector(0.05f, 0.05f, 0.05f));
	MakeMarker(BeamEndPoint);
	if (UMaterial* Beam = Find<UMaterial>(TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_BeamMat.M_BeamMat'")))
	{
		BeamSpline->SetMaterial(0, Beam);
		BeamEndPoint->SetMaterial(0, Beam);
	}
	BeamSpline->SetVisibility(false, true);
	BeamEndPoint->SetVisibility(false, true);

	VRWidget = CreateDefaultSubobject<UWidgetComponent>(TEXT("VRWidget"));
	VRWidget->SetWidget(nullptr);
	VRWidget->SetVisibility(false);
	VRWidget->SetTwoSided(true);
	VRWidget->SetupAttachment(MotionController);
	VRWidget->SetRelativeLocation(FVector(25.0f, 0.0f, 25.0f));
	VRWidget->SetRelativeScale3D(FVector(0.05f, 0.05f, 0.05f));
	VRWidget->SetRelativeRotation(FRotator(35.0f, 180.0f, 0.0f));
	VRWidget->SetDrawSize(FVector2D(1920.0f, 1080.0f));
	VRWidget->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	VRWidget->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
	// Has to follow the profile, which sets the responses of the channels and would overwrite this
	// one. Ignoring the pawn channel lets the teleport arc pass through the menu.
	VRWidget->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
}

AQuarelVRActor::~AQuarelVRActor() = default;

void AQuarelVRActor::BeginPlay()
{
	Super::BeginPlay();
	SetupRoomScaleOutline();
	TeleportCylinder->SetVisibility(false, true);
	RoomScaleMesh->SetVisibility(false);
	CylinderLocation = GetActorLocation();
	VRWidget->SetVisibility(false);
	// The constructor leaves the widget solid, and an invisible one must not stop the pointer.
	VRWidget->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	VRWidget->RequestRedraw();
	if (UMaterialInterface* Beam = BeamSpline->GetMaterial(0))
	{
		// One instance serves the beam and its end ball, so SetBeamColor reaches both with a
		// single parameter. Until it exists, SetBeamColor does nothing.
		BeamMaterial = UMaterialInstanceDynamic::Create(Beam, this);
		BeamSpline->SetMaterial(0, BeamMaterial);
		BeamEndPoint->SetMaterial(0, BeamMaterial);
	}
}

void AQuarelVRActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UpdateRoomScale();
	// Must run before the trace, because it empties ArcPoints too. With the teleporter off the
	// points then stay empty and UpdateArcSpline draws nothing, even though bTraceValid still
	// holds the result of the last trace.
	clearArc();
	FVector EndPoint = FVector::ZeroVector;
	if (bTeleporterActive)
	{
		TraceTeleportDestination();
		bValidDestination = bTraceValid;
		TeleportCylinder->SetVisibility(bTraceValid, true);
		FHitResult Down(1.0f);
		const TArray<AActor*> Ignored{this};
		// The arc may end on a wall, so the end ball looks for a floor up to 200 units below the
		// hit. A hit 150 units above the floor puts the ball on the floor; at 300 units nothing is
		// found and it stays at the hit. The cylinder stands at the hit in both cases.
		const bool bDown = UKismetSystemLibrary::LineTraceSingle(this, ArcHitLocation, ArcHitLocation - FVector(0.0f, 0.0f, 200.0f),
			UEngineTypes::ConvertToTraceType(ECC_Pawn), true, Ignored, EDrawDebugTrace::None, Down, true);
		EndPoint = bDown && Down.bBlockingHit ? Down.ImpactPoint : ArcHitLocation;
		TeleportCylinder->SetWorldLocation(CylinderLocation);
	}
	UpdateArcSpline(bTraceValid, ArcPoints);
	ArcEndPoint->SetVisibility(bTraceValid && bTeleporterActive);
	ArcEndPoint->SetWorldLocation(EndPoint, false, nullptr, ETeleportType::TeleportPhysics);

	FRotator DeviceRotation;
	FVector DevicePosition;
	UHeadMountedDisplayFunctionLibrary::GetOrientationAndPosition(DeviceRotation, DevicePosition);
	// The target rotation is combined with the headset's yaw only, so nodding does not tilt the
	// arrow. A target yaw of 90 with the head turned by 30 points it to 120.
	Arrow->SetWorldRotation(UKismetMathLibrary::ComposeRotators(TargetRotation, FRotator(0.0f, DeviceRotation.Yaw, 0.0f)));
	// The outline is a child of Arrow and has just turned with it. Setting its world rotation
	// afterwards takes the head's yaw out again; in the reverse order it would turn with the head.
	RoomScaleMesh->SetWorldRotation(TargetRotation);
	// Needed on every tick, because UpdateArcSpline creates its segments without setting a
	// material on them.
	if (bDestinationRefused)
		ChangeObjectsMaterials();
	else
		ChangeObjectsMaterialsNormal();
}

// The play area's corners are never known (no play-area device), so the
// rectangle keeps these sides: 100 by 100, which is not room scale, and the
// outline stays hidden. (0 by 0 would show an outline of no area.)
void AQuarelVRActor::SetupRoomScaleOutline()
{
	FVector Centre = FVector::ZeroVector;
	FRotator Rotation = FRotator::ZeroRotator;
	float SideX = 100.0f;
	float SideY = 100.0f;
	UKismetMathLibrary::MinimumAreaRectangle(this, BoundsVector, FVector(0.0f, 0.0f, 1.0f), Centre, Rotation, SideX, SideY, false);
	// Sides within 0.01 of 100 count as no play area. A rectangle of 300 by 200 would set
	// bRoomScale and scale the outline to 300 by 200 by 70.
	bRoomScale = !(FMath::Abs(SideX - 100.0f) <= 0.01f && FMath::Abs(SideY - 100.0f) <= 0.01f);
	if (!bRoomScale) return;
	RoomScaleMesh->SetWorldScale3D(FVector(SideX, SideY, 70.0f));
	RoomScaleMesh->SetRelativeRotation(Rotation);
}

void AQuarelVRActor::UpdateRoomScale()
{
	FRotator DeviceRotation;
	FVector DevicePosition;
	UHeadMountedDisplayFunctionLibrary::GetOrientationAndPosition(DeviceRotation, DevicePosition);
	if (!RoomScaleMesh->IsVisible()) return;
	// The outline hangs below Arrow, which carries the head's yaw, so the offset is first turned
	// back by that yaw. A headset at X 30, Y 40 with a yaw of 90 gives (-30, -40) and, turned
	// back, a relative location of (-40, 30, 0).
	const FVector Offset = FRotator(0.0f, DeviceRotation.Yaw, 0.0f).UnrotateVector(FVector(-DevicePosition.X, -DevicePosition.Y, -0.0f));
	RoomScaleMesh->SetRelativeLocation(Offset);
}

// The segments are destroyed before the array is emptied, since the array is how they are found
// again. SplineMeshComp points at the last of them and is reset with them.
void AQuarelVRActor::clearArc()
{
	for (USplineMeshComponent* Segment : ArcSegments)
	{
		if (!IsValid(Segment)) continue;
		Segment->UnregisterComponent();
		Segment->DestroyComponent();
	}
	ArcSegments.Empty();
	ArcPoints.Empty();
	SplineMeshComp = nullptr;
	// An arc can leave up to 60 destroyed components behind on each tick, so a collection with a
	// full purge is requested at once.
	if (UWorld* World = GetWorld()) World->ForceGarbageCollection(true);
	SplineComp->ClearSplinePoints(true);
}

// Refusal is the default: a miss, or a hit on an actor that is not an AQuarelTransformNode,
// returns with it still set. Only the two tests at the end can lift it, and SetTeleportDestination
// then offers the marked place.
void AQuarelVRActor::TraceTeleportDestination()
{
	bDestinationRefused = true;
	const FVector Start = ArcDirection->GetComponentLocation();
	const FVector Velocity = ArcDirection->GetForwardVector() * ArcLaunchSpeed;
	FHitResult Hit(1.0f);
	TArray<FVector> Path;
	FVector LastDestination = FVector::ZeroVector;
	// This makes 60 steps of 1/30 second; at the default speed of 900 the first segment is 30
	// units long. Nothing is ignored by the sweep, so the hand's own parts must stay off the pawn
	// channel, as MakeMarker arranges for the markers.
	const bool bHit = PredictProjectilePathEdited(
		this, Hit, Path, LastDestination, Start, Velocity, true, 0.0f, {ECC_WorldStatic}, true, {}, 0, 0.0f, 30.0f, 2.0f, 0.0f);

	UWorld* World = GetWorld();
	if (UNavigationSystem* Navigation = World ? World->GetNavigationSystem() : nullptr)
	{
		// Valid only where the hit lies on the navigation data.
		FNavLocation Projected(FVector::ZeroVector);
		// A hit counts if navigation data is found within 500 units of it along each axis.
		// Projected is not used further: the destination remains the hit itself, not the projected
		// point.
		bTraceValid = bHit && Navigation->ProjectPointToNavigation(Hit.Location, Projected, FVector(500.0f, 500.0f, 500.0f));
	}
	else
	{
		bTraceValid = bHit;
	}

	// On a miss Hit keeps the values it was constructed with, so the two locations mark no real
	// place. bTraceValid is false then and keeps the markers hidden.
	ArcPoints = Path;
	ArcHitLocation = Hit.Location;
	CylinderLocation = Hit.Location;
	AQuarelTransformNode* Node = bHit ? Cast<AQuarelTransformNode>(Hit.GetActor()) : nullptr;
	LastArcNode = Node;
	if (!Node) return;
	auto* State = World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (State && State->bNoGroundNode)
	{
		bDestinationRefused = !QuarelMayStandOn(Hit.Normal);
		return;
	}
	FString Ground;
	// The node must carry a value named ground. Only the result of GetValue counts; the text it
	// writes is not looked at.
	bDestinationRefused = !Node->GetValue(Ground, TEXT("ground"), FString());
}

AQuarelTransformNode* AQuarelVRActor::GetLastArcNode() const
{
	return LastArcNode.Get();
}

// The path begins with StartPos and gains a point per step, so 60 steps without a hit give 61
// points. With bTracePath false nothing is swept: the whole path is filled in and the result is
// false. OutHit stays untouched unless something is hit.
bool AQuarelVRActor::PredictProjectilePathEdited(const UObject* WorldContextObject, FHitResult& OutHit, TArray<FVector>& OutPathPositions,
	FVector& OutLastTraceDestination, FVector StartPos, FVector LaunchVelocity, bool bTracePath, float ProjectileRadius,
	const TArray<ECollisionChannel>& /*ObjectTypes*/, bool bTraceComplex, const TArray<AActor*>& ActorsToIgnore, int32 /*DrawDebugType*/,
	float /*DrawDebugTime*/, float SimFrequency, float MaxSimTime, float OverrideGravityZ)
{
	OutPathPositions.Empty();
	UWorld* World = UEngine::GetWorldFromContextObject(WorldContextObject);
	if (!World || SimFrequency <= 0.0001f) return false;
	// An override of zero selects the world's gravity, so zero cannot be used to ask for a
	// straight flight.
	const float GravityZ = FMath::Abs(OverrideGravityZ) <= 1e-8f ? World->GetGravityZ() : OverrideGravityZ;
	const float StepTime = 1.0f / SimFrequency;

	OutPathPositions.Add(StartPos);
	FVector SegmentStart = StartPos;
	FVector SegmentEnd = StartPos + LaunchVelocity * StepTime;
	FVector Velocity = LaunchVelocity;
	FCollisionQueryParams Params(FName(TEXT("PredictProjectilePath")), bTraceComplex);
	Params.AddIgnoredActors(ActorsToIgnore);

	const int32 Steps = FMath::CeilToInt(SimFrequency * MaxSimTime);
	if (Steps <= 0) return false;
	for (int32 Step = 0; Step < Steps; ++Step)
	{
		OutLastTraceDestination = SegmentEnd;
		if (bTracePath)
		{
			FHitResult Hit(1.0f);
			if (World->SweepSingleByChannel(
					Hit, SegmentStart, SegmentEnd, FQuat::Identity, ECC_Pawn, FCollisionShape::MakeSphere(ProjectileRadius), Params) &&
				Hit.bBlockingHit)
			{
				OutHit = Hit;
				OutPathPositions.Add(Hit.Location);
				return true;
			}
		}
		OutPathPositions.Add(SegmentEnd);
		SegmentStart = SegmentEnd;
		// The first segment is laid out before gravity acts. Launched level at 900 under a gravity
		// of -980, it runs 30 units straight; Velocity.Z then becomes about -32.7 and the second
		// segment drops by about 1.1 units.
		Velocity.Z += GravityZ * StepTime;
		SegmentEnd = SegmentStart + Velocity * StepTime;
	}
	return false;
}

// Every pair of neighbouring points gets a segment, the last one included.
void AQuarelVRActor::UpdateArcSpline(bool bFound, TArray<FVector> SplinePoints)
{
	if (!bFound) return;
	for (const FVector& Point : SplinePoints) SplineComp->AddSplinePoint(Point, ESplineCoordinateSpace::Local, true);
	const int32 Count = SplineComp->GetNumberOfSplinePoints();
	if (Count == 0) return;
	SplineComp->SetSplinePointType(Count - 1, ESplinePointType::CurveClamped, true);
	// A hit within the first step leaves only the start and the hit point, and no segment is drawn
	// for these. From three points on there is one segment fewer than points: 5 points make 4.
	if (Count < 3) return;
	for (int32 Index = 0; Index < Count - 1; ++Index)
	{
		SplineMeshComp = NewObject<USplineMeshComponent>(this);
		SplineMeshComp->SetMobility(EComponentMobility::Movable);
		// Pointers and the arc pass through the drawn arc.
		MakeMarker(SplineMeshComp);
		ArcSegments.Add(SplineMeshComp);
		// Neighbouring segments share the position and tangent of the point between them, so they
		// join without a gap or a kink. Like the spline, a segment has no parent, and the
		// positions are used unchanged.
		SplineMeshComp->SetStartAndEnd(SplineComp->GetLocationAtSplinePoint(Index, ESplineCoordinateSpace::Local),
			SplineComp->GetTangentAtSplinePoint(Index, ESplineCoordinateSpace::Local),
			SplineComp->GetLocationAtSplinePoint(Index + 1, ESplineCoordinateSpace::Local),
			SplineComp->GetTangentAtSplinePoint(Index + 1, ESplineCoordinateSpace::Local), true);
		if (BeamStaticMesh) SplineMeshComp->SetStaticMesh(BeamStaticMesh);
		SplineMeshComp->SetMobility(EComponentMobility::Movable);
		SplineMeshComp->RegisterComponent();
	}
}

void AQuarelVRActor::ApplyMaterialSet(bool bRefused)
{
	SetMaterialIfAny(ArcEndPoint, bRefused ? ArcEndPointRefusedMaterial : ArcEndPointMaterial);
	SetMaterialIfAny(TeleportCylinder, bRefused ? CylinderRefusedMaterial : CylinderMaterial);
	SetMaterialIfAny(Ring, bRefused ? RingRefusedMaterial : RingMaterial);
	SetMaterialIfAny(Arrow, bRefused ? ArcEndPointRefusedMaterial : ArcEndPointMaterial);
	SetMaterialIfAny(RoomScaleMesh, bRefused ? static_cast<UMaterialInterface*>(RoomScaleRefusedMaterial) : RoomScaleMaterial);
	for (USplineMeshComponent* Segment : ArcSegments) SetMaterialIfAny(Segment, bRefused ? ArcRefusedMaterial : ArcMaterial);
}

void AQuarelVRActor::ChangeObjectsMaterials()
{
	ApplyMaterialSet(true);
}

void AQuarelVRActor::ChangeObjectsMaterialsNormal()
{
	ApplyMaterialSet(false);
}

// The hand must be set on MotionController before this call, because the mirroring at the end
// reads it and the constructor has chosen Left. A device type other than 3 and 0 changes nothing.
void AQuarelVRActor::SetupForHMD(EHMDDeviceType::Type DeviceType)
{
	const TCHAR* MaterialPath = nullptr;
	const TCHAR* MeshPath = nullptr;
	if (DeviceType == 3)
	{
		MaterialPath = TEXT("/Game/VRContent/ViveMotionController/VivePreControllerMaterial");
		MeshPath = TEXT("/Game/VRContent/ViveMotionController/VivePreControllerMesh");
	}
	else if (DeviceType == 0)
	{
		MaterialPath = TEXT("/Game/VRContent/OculusMotionController/OculusControllerMaterial_Inst");
		MeshPath = TEXT("/Game/VRContent/OculusMotionController/OculusControllerMesh");
	}
	else
	{
		return;
	}
	auto* Base = Cast<UMaterialInterface>(StaticLoadObject(UMaterialInterface::StaticClass(), this, MaterialPath));
	ControllerMaterial = UMaterialInstanceDynamic::Create(Base, this);
	if (ControllerMaterial)
	{
		if (DeviceType == 3) ControllerMaterial->SetScalarParameterValue(TEXT("TrimGlowPower"), 3.0f);
		MeshHand->SetMaterial(0, ControllerMaterial);
	}
	if (auto* Mesh = Cast<UStaticMesh>(StaticLoadObject(UStaticMesh::StaticClass(), this, MeshPath))) MeshHand->SetStaticMesh(Mesh);
	// The right hand shows the left model mirrored.
	if (DeviceType == 0 && MotionController->Hand == EControllerHand::Right) MeshHand->SetWorldScale3D(FVector(1.0f, -1.0f, 1.0f));
}

void AQuarelVRActor::SetControllerColor(FLinearColor Color)
{
	// A colour sent before SetupForHMD has made the material is dropped, not kept for later.
	if (ControllerMaterial) ControllerMaterial->SetVectorParameterValue(TEXT("TrimGlowColor"), Color);
}

void AQuarelVRActor::SetBeamColor(FLinearColor Color)
{
	if (BeamMaterial) BeamMaterial->SetVectorParameterValue(TEXT("Color"), Color);
}

void AQuarelVRActor::ActivateTeleporter()
{
	bTeleporterActive = true;
	TeleportCylinder->SetVisibility(true, true);
	SplineComp->SetVisibility(true, true);
	RoomScaleMesh->SetVisibility(bRoomScale);
	ActivationControllerRotation = MotionController->GetComponentRotation();
}

// The segments are left for clearArc on the next Tick. The cylinder's place and
// bDestinationRefused keep their last values, so SetTeleportDestination can still be asked after
// the teleporter has gone off.
void AQuarelVRActor::DisableTeleporter()
{
	if (!bTeleporterActive) return;
	bTeleporterActive = false;
	TeleportCylinder->SetVisibility(false, true);
	ArcEndPoint->SetVisibility(false);
	RoomScaleMesh->SetVisibility(false);
}

// Moves nothing: the caller gets the place and has to make the jump. An accepted destination also
// overwrites TargetRotation with the headset's present orientation; a refusal leaves that field
// alone.
FVector AQuarelVRActor::SetTeleportDestination()
{
	if (bDestinationRefused) return GetActorLocation();
	FVector DevicePosition;
	UHeadMountedDisplayFunctionLibrary::GetOrientationAndPosition(TargetRotation, DevicePosition);
	return TeleportCylinder->GetComponentLocation();
}

// Both distances count from the hand: at the origin and facing along X, the ray runs from (10, 0,
// 0) to (100000, 0, 0).
void AQuarelVRActor::GetPointerRay(FVector& OutStart, FVector& OutEnd) const
{
	const FVector Forward = MeshHand->GetForwardVector();
	OutStart = MeshHand->GetComponentLocation() + Forward * 10.0f;
	OutEnd = MeshHand->GetComponentLocation() + Forward * 100000.0f;
}

bool AQuarelVRActor::GetVRHitResult(FHitResult& Hit)
{
	UWorld* World = GetWorld();
	if (!World) return false;
	FVector Start, End;
	GetPointerRay(Start, End);
	const FCollisionQueryParams Params(FName(TEXT("ActionTrace")), true);
	return World->LineTraceSingleByObjectType(Hit, Start, End, FCollisionObjectQueryParams(ECC_WorldStatic), Params) && Hit.bBlockingHit;
}

// Here the responses to Channel decide, not the object type. MakeMarker silences the pawn channel
// only, so on other channels the markers answer with their own responses.
bool AQuarelVRActor::GetVRHitResultByChannel(FHitResult& Hit, ECollisionChannel Channel)
{
	UWorld* World = GetWorld();
	if (!World) return false;
	FVector Start, End;
	GetPointerRay(Start, End);
	const FCollisionQueryParams Params(FName(TEXT("ActionTrace")), true);
	return World->LineTraceSingleByChannel(Hit, Start, End, Channel, Params) && Hit.bBlockingHit;
}

// Beam and arc exclude each other: with the teleporter on this does nothing, otherwise it hides
// the spline, which ActivateTeleporter shows again. With bShowEndPoint false the end ball is not
// touched; HideBeam takes it away.
void AQuarelVRActor::DrawBeamAtTarget(FVector Target, bool bShowEndPoint)
{
	if (bTeleporterActive) return;
	SplineComp->SetVisibility(false, true);
	BeamSpline->SetVisibility(true, true);
	if (bShowEndPoint)
	{
		BeamEndPoint->SetVisibility(true, true);
		BeamEndPoint->SetWorldLocation(Target);
	}
	const FVector Start = MeshHand->GetComponentLocation();
	FVector Direction = Target - Start;
	// Both ends get the same unit vector as tangent, which keeps the beam straight. A target
	// closer than 0.0001 units gives no usable direction and is not normalised.
	if (Direction.SizeSquared() > 1e-8f) Direction = Direction.GetSafeNormal();
	BeamSpline->SetStartAndEnd(Start, Direction, Target, Direction, true);
	BeamSpline->SetEndScale(FVector2D(0.2f, 0.2f), true);
}

void AQuarelVRActor::HideBeam()
{
	BeamSpline->SetVisibility(false, true);
	BeamEndPoint->SetVisibility(false, true);
}

void AQuarelVRActor::SetVRWidget(UUserWidget* Widget)
{
	VRWidget->SetWidget(Widget);
}

// Collision follows the visibility reached, not the one asked for: without a widget to show, both
// stay off and the pointer cannot hit an unseen panel.
void AQuarelVRActor::ShowVRWidget(bool bShow)
{
	const bool bVisible = bShow && VRWidget->GetUserWidgetObject();
	VRWidget->SetVisibility(bVisible);
	VRWidget->SetCollisionEnabled(bVisible ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
	VRWidget->RequestRedraw();
}

bool AQuarelVRActor::IsVRWidgetShown() const
{
	return VRWidget->IsVisible();
}
