/*
 * Puts a ball into the scene as a place to teleport to. SetupBaseComponent hangs the ball, with
 * its light and collision sphere, below the node's base component; BeginPlay adds the teleport
 * action and registers the node with the scene manager, and EndPlay removes it there. In render
 * state 0 each tick hides the ball from a close view, or else rescales the undrawn collision
 * sphere to keep its size on screen.
 */
#include "QuarelVRCamera.h"

#include "Components/PointLightComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "QuarelActionTeleportComponent.h"
#include "QuarelCharacterInterface.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "UObject/ConstructorHelpers.h"
#include "World/World.h"

DEFINE_UCLASS(AQuarelVRCamera)

namespace
{
const FLinearColor HighlightColor(1.0f, 0.588887f, 0.005822f, 1.0f);
}

AQuarelVRCamera::AQuarelVRCamera()
{
	PrimaryActorTick.bCanEverTick = true;
	// The finders are static, so the assets are looked up once, when the first object is
	// constructed.
	static ConstructorHelpers::FObjectFinder<UMaterial> Marker(
		TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_TeleMaterial.M_TeleMaterial'"));
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Ball(TEXT("StaticMesh'/Engine/BasicShapes/Sphere.Sphere'"));
	MarkerBaseMaterial = Marker.Object;

	MeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("MeshComponent"));
	if (Ball.Object) MeshComponent->SetStaticMesh(Ball.Object);
	MeshComponent->SetWorldScale3D(FVector(1.0f, 1.0f, 1.0f));
	MeshComponent->SetVisibility(false, true);
	// Only the scale is absolute: the ball follows its parent's place and rotation but is not
	// stretched by it. CollisionSphere is set the same way, so UpdateVRCameraScale alone decides
	// its size.
	MeshComponent->SetAbsolute(false, false, true);
	MeshComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	LightComponent = CreateDefaultSubobject<UPointLightComponent>(TEXT("LightComponent"));
	LightComponent->SetupAttachment(MeshComponent);
	LightComponent->SetAttenuationRadius(10000.0f);
	LightComponent->SetIntensity(10000.0f);
	LightComponent->SetLightColor(FLinearColor(1.0f, 1.0f, 0.5f, 1.0f), true);
	LightComponent->SetCastShadows(false);

	CollisionSphere = CreateDefaultSubobject<USphereComponent>(TEXT("CollisionSphere"));
	CollisionSphere->SetWorldScale3D(FVector(1.0f, 1.0f, 1.0f));
	CollisionSphere->SetupAttachment(MeshComponent);
	CollisionSphere->SetAbsolute(false, false, true);
	CollisionSphere->SetCollisionObjectType(ECC_GameTraceChannel1);
	CollisionSphere->SetCollisionResponseToChannel(ECC_Pawn, ECR_Ignore);
	CollisionSphere->SetCollisionResponseToChannel(ECC_GameTraceChannel1, ECR_Block);
	CollisionSphere->SetHiddenInGame(true, true);
}

void AQuarelVRCamera::SetupBaseComponent()
{
	Super::SetupBaseComponent();
	SetRootComponent(GetBaseComponent());
	MeshComponent->AttachToComponent(GetBaseComponent(), FAttachmentTransformRules::KeepRelativeTransform);
	// Each node has its own instance, so highlighting one ball does not colour the others.
	MaterialInstance = UMaterialInstanceDynamic::Create(MarkerBaseMaterial, this);
	if (MaterialInstance) MeshComponent->SetMaterial(0, MaterialInstance);
}

void AQuarelVRCamera::BeginPlay()
{
	Super::BeginPlay();
	UQuarelActionTeleportComponent* Teleport = NewObject<UQuarelActionTeleportComponent>(this, TEXT("TeleportComponent"));
	Teleport->RegisterComponent();
	SetInteractionComponent(Teleport, TriggerChannel::Channel3);
	auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	// Without a game state or scene manager the node is not listed. EndPlay makes the matching
	// call under the same condition.
	if (UQuarelViewerSceneManager* Scene = State ? State->GetSceneManager() : nullptr) Scene->RegisterVRCamera(this);
}

void AQuarelVRCamera::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Super::EndPlay(EndPlayReason);
	auto* State = GetWorld() ? GetWorld()->GetGameState<AQuarelViewerGameState>() : nullptr;
	if (UQuarelViewerSceneManager* Scene = State ? State->GetSceneManager() : nullptr) Scene->UnregisterVRCamera(this);
}

void AQuarelVRCamera::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UpdateVRCameraScale();
}

void AQuarelVRCamera::SetNodeHighlight(ENodeHighlight::Type Mode, bool bPropagate)
{
	Super::SetNodeHighlight(Mode, bPropagate);
	if (MaterialInstance)
	{
		// Mode 0 gives white, any other mode the highlight colour.
		MaterialInstance->SetVectorParameterValue(TEXT("Color"), static_cast<int32>(Mode) != 0 ? HighlightColor : FLinearColor::White);
	}
}

FVector AQuarelVRCamera::GetNodeLocation() const
{
	const USceneComponent* Root = GetRootComponent();
	return Root ? Root->GetComponentLocation() : FVector::ZeroVector;
}

// Showing also needs a pawn that is not too near, measured from the pawn's root, whereas
// UpdateVRCameraScale measures from the view. The sphere's collision follows the result, so a ball
// not shown here cannot be picked.
void AQuarelVRCamera::Show(bool bShow)
{
	APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	const APawn* Pawn = Player ? Player->GetPawn() : nullptr;
	const USceneComponent* PawnRoot = Pawn ? Pawn->GetRootComponent() : nullptr;
	const FVector PawnLocation = PawnRoot ? PawnRoot->GetComponentLocation() : FVector::ZeroVector;
	const bool bVisible = bShow && Pawn && FVector::DistSquared(PawnLocation, GetNodeLocation()) >= NearDistanceSquared;
	SetVisible(bVisible);
	CollisionSphere->SetCollisionEnabled(bVisible ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
}

// In another render state, or for a pawn without IQuarelCharacterInterface, ball and sphere stay
// as they were.
void AQuarelVRCamera::UpdateVRCameraScale()
{
	if (AQuarelViewerGameState::GetRenderState() != static_cast<EQuarelSceneRenderState>(0)) return;
	APlayerController* Player = GetWorld() ? GetWorld()->GetFirstPlayerController() : nullptr;
	APawn* Pawn = Player ? Player->GetPawn() : nullptr;
	IQuarelCharacterInterface* Character = Cast<IQuarelCharacterInterface>(Pawn);
	if (!Character) return;
	FVector ViewLocation;
	FRotator ViewRotation;
	Character->GetView(ViewLocation, ViewRotation);
	const FVector Location = GetNodeLocation();
	if (FVector::DistSquared(ViewLocation, Location) < NearDistanceSquared)
	{
		MeshComponent->SetVisibility(false, true);
		CollisionSphere->SetCollisionEnabled(ECollisionEnabled::NoCollision);
		return;
	}
	MeshComponent->SetVisibility(true, true);
	CollisionSphere->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	// The view's own up vector lies across the viewing direction, so one unit along it gives a
	// usable length on screen however the head is tilted.
	const FVector Up = ViewRotation.RotateVector(FVector(0.0f, 0.0f, 1.0f));
	FVector2D Centre;
	FVector2D Top;
	if (!Player->ProjectWorldLocationToScreen(Location, Centre, false) || !Player->ProjectWorldLocationToScreen(Location + Up, Top, false))
	{
		// A point that cannot be projected, such as one behind the viewer, gives no measure, so
		// the scale falls back to 1.
		CollisionSphere->SetWorldScale3D(FVector(1.0f, 1.0f, 1.0f));
		return;
	}
	const float Pixels = FVector2D::Distance(Centre, Top);
	// A length of zero would divide by zero below, so the sphere keeps its last scale.
	if (FMath::Abs(Pixels) <= 1e-8f) return;
	// Pixels is the length of one world unit on screen at the ball. At 4 pixels the scale is 0.5,
	// at 0.5 pixels it is 4; either way one unit of the sphere's unscaled radius covers 2 pixels.
	CollisionSphere->SetWorldScale3D(FVector(2.0f / Pixels));
}
