/*
 * Runs a pawn whose camera follows the headset, turns its view through the display's base rotation
 * and teleports it to where the user looks. A press sets bTeleporting, each Tick then aims through
 * the controller's hit test and stores the move in TeleportOffset, and the release applies that
 * move. A zero TeleportOffset means there is nowhere to go, so each path without accepted ground
 * clears it. The small sphere serves both as dot cursor and as aiming marker, which is why it
 * changes parent between the camera and VROrigin.
 */
#include "QuarelVRFPSCharacter.h"

#include "Components/CameraComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/InputComponent.h"
#include "Components/StaticMesh.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/CharacterMovementComponent.h"
#include "GameFramework/PlayerCameraManager.h"
#include "HeadMountedDisplayFunctionLibrary.h"
#include "IHeadMountedDisplay.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "QuarelController.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "UObject/ConstructorHelpers.h"
#include "World/Engine.h"

DEFINE_UCLASS(AQuarelVRFPSCharacter)

namespace
{
const FVector MarkerScale(0.03f, 0.03f, 0.03f);
}

AQuarelVRFPSCharacter::AQuarelVRFPSCharacter()
{
	static ConstructorHelpers::FObjectFinder<UMaterial> Target(TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_TargetMat.M_TargetMat'"));
	static ConstructorHelpers::FObjectFinder<UMaterial> TargetSphere(
		TEXT("Material'/Game/VRContent/VirtualReality/Materials/M_TargetMat_Sphere.M_TargetMat_Sphere'"));
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Cylinder(
		TEXT("StaticMesh'/Game/VRContent/VirtualReality/Meshes/SM_FatCylinder.SM_FatCylinder'"));
	static ConstructorHelpers::FObjectFinder<UStaticMesh> Sphere(TEXT("StaticMesh'/Engine/BasicShapes/Sphere.Sphere'"));
	TargetBaseMaterial = Target.Object;
	TargetBaseMaterialSphere = TargetSphere.Object;

	VROrigin = CreateDefaultSubobject<USceneComponent>(TEXT("VROrigin"));
	VROrigin->SetRelativeLocation(FVector(0.0f, 0.0f, 85.0f));
	VROrigin->SetupAttachment(GetCapsuleComponent());
	// The camera hangs from VROrigin, 85 units above the capsule's centre, so the display's pose
	// is applied on top of that height.
	GetCamera()->SetupAttachment(VROrigin);

	SphereTargetComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("SphereTargetComponent"));
	if (Sphere.Object) SphereTargetComponent->SetStaticMesh(Sphere.Object);
	SphereTargetComponent->SetWorldScale3D(MarkerScale);
	SphereTargetComponent->SetVisibility(false, true);
	SphereTargetComponent->SetupAttachment(VROrigin);
	SphereTargetComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	UStaticMeshComponent* Occlusion = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("OcclusionSphereComponent"));
	if (Sphere.Object) Occlusion->SetStaticMesh(Sphere.Object);
	Occlusion->SetupAttachment(SphereTargetComponent);
	Occlusion->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// Never in the picture (no main pass, no shadow): attached after the target was hidden, it keeps its own visibility.
	Occlusion->SetCastShadow(false);
	Occlusion->SetRenderInMainPass(false);

	CylinderTargetComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("CylinderTargetComponent"));
	CylinderTargetComponent->SetWorldScale3D(FVector(0.3f, 0.3f, 0.3f));
	if (Cylinder.Object) CylinderTargetComponent->SetStaticMesh(Cylinder.Object);
	CylinderTargetComponent->SetVisibility(false);
	CylinderTargetComponent->SetupAttachment(VROrigin);
	CylinderTargetComponent->SetCollisionEnabled(ECollisionEnabled::NoCollision);

	GetCamera()->bUsePawnControlRotation = false;
	// The headset sets the camera's pose, so the pawn's control rotation is kept out of it in the
	// line above.
	GetCamera()->bLockToHmd = true;
	GetCharacterMovement()->bOrientRotationToMovement = false;
	PreviewPlane->SetRelativeLocation(FVector(70.0f, 0.0f, -20.0f));
	PreviewPlane->SetRelativeRotation(FRotator(0.0f, 90.0f, 60.0f));
	SpeedFactor = 0.2f;
	LookSensitivity = 0.25f;
	BaseTurnRate = 45.0f;
	BaseLookUpRate = 45.0f;
}

void AQuarelVRFPSCharacter::BeginPlay()
{
	Super::BeginPlay();
	UHeadMountedDisplayFunctionLibrary::EnableHMD(true);
	UHeadMountedDisplayFunctionLibrary::SetTrackingOrigin(EHMDTrackingOrigin::Eye);
	// Instances made for this pawn let SetTargetColor recolour its markers without changing the
	// loaded materials that others may share.
	TargetMaterial = UMaterialInstanceDynamic::Create(TargetBaseMaterial, this);
	TargetMaterialSphere = UMaterialInstanceDynamic::Create(TargetBaseMaterialSphere, this);
	if (TargetMaterialSphere) SphereTargetComponent->SetMaterial(0, TargetMaterialSphere);
	if (TargetMaterial) CylinderTargetComponent->SetMaterial(0, TargetMaterial);
}

void AQuarelVRFPSCharacter::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UpdateTeleportTarget();
}

void AQuarelVRFPSCharacter::SetupPlayerInputComponent(UInputComponent* Input)
{
	// The base class binds first, so that a ToggleMouse binding made there is already in the list
	// when the loop below searches it.
	Super::SetupPlayerInputComponent(Input);
	if (!Input) return;
	// The cursor has no use inside the headset: every binding of it goes.
	for (int32 Index = Input->GetNumActionBindings() - 1; Index >= 0; --Index)
	{
		// The loop counts down because removing an entry shifts the later ones; counting up would
		// skip the entry after each removal.
		if (Input->ActionBindings[Index].GetActionName() == FName(TEXT("ToggleMouse"))) Input->RemoveActionBinding(Index);
	}
	Input->BindAction(TEXT("TeleportVR"), IE_Pressed, this, &AQuarelVRFPSCharacter::OnTeleportBegin);
	Input->BindAction(TEXT("TeleportVR"), IE_Released, this, &AQuarelVRFPSCharacter::OnTeleportEnd);
}

void AQuarelVRFPSCharacter::AddControllerYawInput(float Value)
{
	IHeadMountedDisplay* Display = GEngine ? GEngine->HMDDevice.Get() : nullptr;
	if (!Display) return;
	// With a base yaw of 30 and a Value of 5 the new base yaw is 25. Without a display the input
	// is dropped, since the base class is not called.
	FRotator Base = Display->GetBaseRotation();
	Base.Yaw -= Value;
	Display->SetBaseRotation(Base);
}

void AQuarelVRFPSCharacter::SetCharacterView(FRotator Rotation)
{
	const FVector Forward = GetCamera()->GetForwardVector();
	const FVector Wanted = Rotation.RotateVector(FVector(1.0f, 0.0f, 0.0f));
	FRotator First = FQuat::FindBetweenVectors(Forward, Wanted).Rotator();
	First.Pitch = 0.0f;
	First.Roll = 0.0f;
	const FVector Turned = First.RotateVector(Forward);
	// When the two directions differ in pitch, the yaw of the first arc alone can miss the
	// heading, so what is left after that turn is measured and added.
	const FRotator Second = FQuat::FindBetweenVectors(Turned, Wanted).Rotator();
	AddControllerYawInput(Second.Yaw + First.Yaw);
}

// Either instance may be null if it could not be created, so each is checked on its own.
void AQuarelVRFPSCharacter::SetTargetColor(const FLinearColor& Color)
{
	if (TargetMaterial) TargetMaterial->SetVectorParameterValue(TEXT("Color"), Color);
	if (TargetMaterialSphere) TargetMaterialSphere->SetVectorParameterValue(TEXT("Color"), Color);
}

void AQuarelVRFPSCharacter::ShowDotCursor(bool bShow)
{
	SphereTargetComponent->SetVisibility(bShow, true);
	// Hiding stops here and leaves the sphere's parent, place and colour as they were.
	if (!bShow) return;
	// Render state 0 gives a red dot, and every other state a white one.
	const bool bXRay = AQuarelViewerGameState::GetRenderState() == static_cast<EQuarelSceneRenderState>(0);
	SetTargetColor(bXRay ? FLinearColor(1.0f, 0.0f, 0.0f, 1.0f) : FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	if (TargetMaterial) TargetMaterial->SetScalarParameterValue(TEXT("ColorPower"), 1.0f);
	// The offset is set before the attachment below, which keeps relative values, so it ends up as
	// 300 units straight ahead of the camera whatever the sphere's parent was.
	SphereTargetComponent->SetRelativeLocation(FVector(300.0f, 0.0f, 0.0f));
	SphereTargetComponent->SetWorldScale3D(MarkerScale);
	SphereTargetComponent->SetVisibility(true, true);
	SphereTargetComponent->AttachToComponent(GetCamera(), FAttachmentTransformRules::KeepRelativeTransform);
}

void AQuarelVRFPSCharacter::OnTeleportBegin()
{
	bTeleporting = true;
	// Aiming starts from nothing: a one-frame press must not reuse the last target.
	TeleportOffset = FVector::ZeroVector;
	CylinderTargetComponent->SetVisibility(true);
	// Under VROrigin the sphere is no longer carried along by head movement while
	// UpdateTeleportTarget places it in the world.
	SphereTargetComponent->AttachToComponent(VROrigin, FAttachmentTransformRules::KeepRelativeTransform);
}

// Called on each Tick, but works only between press and release and only with an
// AQuarelController, which supplies the hit test.
void AQuarelVRFPSCharacter::UpdateTeleportTarget()
{
	auto* Viewer = Cast<AQuarelController>(GetController());
	if (!bTeleporting || !Viewer) return;
	FHitResult Hit(1.0f);
	if (!Viewer->GetHitAtScreenPos(Hit, false))
	{
		CylinderTargetComponent->SetVisibility(false);
		SphereTargetComponent->SetVisibility(false, true);
		// Looking at nothing forgets the earlier target, so a release now leaves the pawn where it
		// is.
		TeleportOffset = FVector::ZeroVector;
		return;
	}
	CylinderTargetComponent->SetVisibility(true);
	SphereTargetComponent->SetVisibility(true, true);
	CylinderTargetComponent->SetWorldLocation(Hit.Location);
	SphereTargetComponent->SetWorldLocation(Hit.Location);
	FString Ground;
	auto* Node = Cast<AQuarelTransformNode>(Hit.GetActor());
	// Ground is accepted when the hit actor is a transform node whose GetValue succeeds for
	// "ground"; the text it returns is not looked at.
	if (Node && Node->GetValue(Ground, TEXT("ground"), FString()))
	{
		const UCapsuleComponent* Capsule = GetCapsuleComponent();
		const FVector Scale = Capsule->GetComponentScale();
		// The capsule's half height shrinks with its smallest axis scale, sign ignored. A half
		// height of 88 with scale (1, 1, 0.5) puts the feet 44 below the actor's location.
		const float Shrink = FMath::Min(FMath::Abs(Scale.X), FMath::Min(FMath::Abs(Scale.Y), FMath::Abs(Scale.Z)));
		const FVector Feet = GetActorLocation() - FVector(0.0f, 0.0f, Capsule->GetUnscaledCapsuleHalfHeight() * Shrink);
		// The move is measured from the feet, so that they, and not the capsule's centre, land on
		// the hit point. With feet at Z 100 and a hit at Z 150, the pawn rises by 50.
		TeleportOffset = Hit.Location - Feet;
		SetTargetColor(FLinearColor(0.3f, 1.0f, 0.2f, 1.0f));
	}
	else
	{
		// The markers stay visible in red over other surfaces, while the zero offset keeps a
		// release from moving the pawn.
		SetTargetColor(FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
		TeleportOffset = FVector::ZeroVector;
	}
}

void AQuarelVRFPSCharacter::OnTeleportEnd()
{
	bTeleporting = false;
	CylinderTargetComponent->SetVisibility(false);
	SphereTargetComponent->SetVisibility(false, true);
	// The limit is on the squared length, so moves shorter than 0.0001 units count as no target
	// and cause no fade.
	if (TeleportOffset.SizeSquared() < 1e-8f) return;
	auto* Viewer = Cast<AQuarelController>(GetController());
	if (!Viewer) return;
	// The view starts fully black and clears in 0.2 seconds, which covers the jump made on the
	// next line.
	if (Viewer->PlayerCameraManager) Viewer->PlayerCameraManager->StartCameraFade(1.0f, 0.0f, 0.2f, FLinearColor::Black, false, false);
	GetRootComponent()->AddWorldOffset(TeleportOffset);
	SphereTargetComponent->AttachToComponent(GetCamera(), FAttachmentTransformRules::KeepRelativeTransform);
}
