/*
 * Moves the first player's pawn to the owning node when an interaction ends, and shows a captured
 * view from that node while it is hovered. GetNodePose supplies the location and view direction
 * for both, so the picture and an oriented landing face the same way. Hover calls go to the base
 * class first, and the preview is shown or hidden only if it reports them as handled.
 */
#include "QuarelActionTeleportComponent.h"

#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerCameraManager.h"
#include "QuarelCharacterInterface.h"
#include "QuarelController.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "QuarelViewerSceneManager.h"
#include "Textures/TextureRenderTarget2D.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelActionTeleportComponent)

namespace
{
constexpr float FadeSeconds = 0.2f;
}

UQuarelActionTeleportComponent::UQuarelActionTeleportComponent()
{
	Channel = TriggerChannel::Channel3;
	PassiveHighlightMode = ENodeHighlight::None;
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(1);
	PrimaryComponentTick.bCanEverTick = false;
}

void UQuarelActionTeleportComponent::GetNodePose(FVector& OutLocation, FRotator& OutViewRotation) const
{
	// An owner without a root component yields the world origin and a view along world +Y.
	OutLocation = FVector::ZeroVector;
	FRotator Orientation = FRotator::ZeroRotator;
	if (USceneComponent* Root = GetOwner() ? GetOwner()->GetRootComponent() : nullptr)
	{
		OutLocation = Root->GetComponentLocation();
		Orientation = Root->GetComponentRotation();
		// Roll would tilt the Y axis out of the horizontal and so pitch the view. With it cleared,
		// the axis stays level whatever the node's pitch: a node yaw of 0 gives the axis (0, 1, 0)
		// and a view yaw of 90, and a node yaw of 90 gives a view yaw of 180.
		Orientation.Roll = 0.0f;
	}
	OutViewRotation = Orientation.RotateVector(FVector(0.0f, 1.0f, 0.0f)).Rotation();
}

FInteractionPropagationResponse UQuarelActionTeleportComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return Answer(true, true);
}

FInteractionPropagationResponse UQuarelActionTeleportComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	// The answer does not depend on whether Teleport finds a node and a controller to work with.
	const FInteractionPropagationResponse Response = Answer(true, true);
	Teleport();
	return Response;
}

void UQuarelActionTeleportComponent::Teleport()
{
	AQuarelTransformNode* Node = Cast<AQuarelTransformNode>(GetOwner());
	UWorld* World = GetWorld();
	AQuarelController* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr;
	if (!Node || !Controller) return;
	FVector Location;
	FRotator ViewRotation;
	GetNodePose(Location, ViewRotation);
	// A node at height 200 puts the pawn at 110.
	const FVector Landing = Location - FVector(0.0f, 0.0f, PawnHeight);
	FString Ignored;
	// Only the attribute's presence counts.
	if (Node->GetValue(Ignored, TEXT("ApplyOrientation"), FString()))
		Controller->SetPawnPositionAndDirection(Landing, ViewRotation);
	else
		Controller->SetPawnPosition(Landing);
	// The opacity runs from 1 to 0, so the view turns black at once and clears within FadeSeconds.
	// The last two arguments leave the sound unfaded and do not hold the colour at the end.
	if (APlayerCameraManager* Camera = Controller->PlayerCameraManager)
	{
		Camera->StartCameraFade(1.0f, 0.0f, FadeSeconds, FLinearColor::Black, false, false);
	}
}

FInteractionPropagationResponse UQuarelActionTeleportComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse UQuarelActionTeleportComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return FInteractionPropagationResponse();
}

FInteractionPropagationResponse UQuarelActionTeleportComponent::PropagateBeginHover(
	FInteractionPropagationParamaters Params, TriggerChannel HoverChannel)
{
	const FInteractionPropagationResponse Response = Super::PropagateBeginHover(Params, HoverChannel);
	if (Response.bHandled) ShowPreview();
	return Response;
}

void UQuarelActionTeleportComponent::ShowPreview()
{
	AQuarelViewerGameState* State = GetViewerGameState();
	UQuarelViewerSceneManager* SceneManager = State ? State->GetSceneManager() : nullptr;
	if (!SceneManager) return;
	FVector Location;
	FRotator ViewRotation;
	GetNodePose(Location, ViewRotation);
	// The markers stay out of their own preview.
	SceneManager->ShowVRCameras(false);
	// Taken from the node itself, not from the landing point PawnHeight below it.
	SceneManager->CaputreSceneFromView(FTransform(ViewRotation, Location, FVector(1.0f, 1.0f, 1.0f)), RenderStateNormal, 0);
	// Has to follow the capture on every path: a return added between the two ShowVRCameras calls
	// would leave the markers hidden.
	SceneManager->ShowVRCameras(true);
	UWorld* World = GetWorld();
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	// A pawn that does not implement the interface gets no picture, though the capture has already
	// been made.
	if (auto* Character = Player ? Cast<IQuarelCharacterInterface>(Player->GetPawn()) : nullptr)
	{
		Character->ShowPreviewTexture(Location, SceneManager->GetCapturedScene());
	}
}

FInteractionPropagationResponse UQuarelActionTeleportComponent::PropagateEndHover(
	FInteractionPropagationParamaters Params, TriggerChannel HoverChannel)
{
	const FInteractionPropagationResponse Response = Super::PropagateEndHover(Params, HoverChannel);
	UWorld* World = GetWorld();
	AQuarelController* Controller = World ? World->GetFirstPlayerController<AQuarelController>() : nullptr;
	if (Response.bHandled && Controller) Controller->HidePreviewTexture();
	return Response;
}
