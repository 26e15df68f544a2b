/*
 * Plays a marker's teleport through the fixture's world: clicking moves the pawn and records a
 * camera fade, hovering lights the marker and shows a preview. The fixture places the marker and
 * the controller before play begins, and each test then calls BeginPlay itself, so attributes and
 * pawn positions can be set first. Clicks and hovers enter through the marker's Propagate methods
 * with a trigger channel, and the results are read back from the pawn, the controller and the
 * engine's record of fades.
 */
#include "InteractionWorld.h"
#include "QuarelActionTeleportComponent.h"
#include "QuarelVRCamera.h"
#include "QuarelViewerSceneManager.h"
#include "Textures/TextureRenderTarget2D.h"

namespace
{
// A marker at (100, 200, 300) turned by yaw 30 and a roll that is ignored.
class TeleportAction : public InteractionWorld
{
protected:
	AQuarelVRCamera* Marker = Spawn<AQuarelVRCamera>();

	void SetUp() override
	{
		InteractionWorld::SetUp();
		Marker->GetRootComponent()->SetMobility(EComponentMobility::Movable);
		Marker->SetActorLocationAndRotation(FVector(100.0f, 200.0f, 300.0f), FRotator(0.0f, 30.0f, 20.0f));
		Controller->SetControlRotation(FRotator(0.0f, -45.0f, 0.0f));
	}
	// Looked up on each call instead of being stored, since the component is expected only once
	// play has begun.
	UQuarelActionComponent* Teleport() const { return Marker->GetInteractionComponent(TriggerChannel::Channel3); }
	void ClickMarker()
	{
		Marker->PropagateBeginInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel3);
		Marker->PropagateEndInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel3);
	}
};

TEST_F(TeleportAction, TheMarkerGainsItsTeleportActionAsPlayBegins)
{
	World->BeginPlay();
	ASSERT_NE(Cast<UQuarelActionTeleportComponent>(Teleport()), nullptr);
	EXPECT_TRUE(Teleport()->GetName().Equals(TEXT("TeleportComponent")));
	EXPECT_TRUE(Teleport()->IsRegistered());
	EXPECT_FALSE(Teleport()->PrimaryComponentTick.bCanEverTick);
}

TEST_F(TeleportAction, AClickLandsThePawnBelowTheMarkerAndFadesInFromBlack)
{
	World->BeginPlay();
	ClickMarker();
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(FVector(100.0f, 200.0f, 210.0f), 1e-3f));
	// The yaw of -45 from SetUp stays: without the attribute a teleport moves the pawn but does
	// not turn the view.
	EXPECT_TRUE(Controller->GetControlRotation().Equals(FRotator(0.0f, -45.0f, 0.0f)));
	ASSERT_EQ(FEngineRecord::Get().CameraFades.Num(), 1);
	const FRecordedCameraFade& Fade = FEngineRecord::Get().CameraFades[0];
	EXPECT_EQ(Fade.FromAlpha, 1.0f);
	EXPECT_EQ(Fade.ToAlpha, 0.0f);
	EXPECT_FLOAT_EQ(Fade.Duration, 0.2f);
	EXPECT_TRUE(Fade.Color.Equals(FLinearColor::Black));
	EXPECT_FALSE(Fade.bShouldFadeAudio);
	EXPECT_FALSE(Fade.bHoldWhenFinished);
}

TEST_F(TeleportAction, WithApplyOrientationThePawnLooksAlongTheMarkersYAxis)
{
	// Only the attribute's presence counts, its key in any letter case.
	Marker->SetValue(TEXT("false"), TEXT("APPLYORIENTATION"), FString());
	World->BeginPlay();
	ClickMarker();
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(FVector(100.0f, 200.0f, 210.0f), 1e-3f));
	// The marker's Y axis points 90 degrees on from its yaw, so 30 gives 120. The pitch stays 0
	// although the marker is rolled by 20.
	EXPECT_TRUE(Controller->GetControlRotation().Equals(FRotator(0.0f, 120.0f, 0.0f), 1e-3f));
}

TEST_F(TeleportAction, HoverInTeleportModeLightsTheMarkerAndShowsThePreviewFromItsPlace)
{
	// Markers within 500 of the pawn stay hidden when shown again after the capture.
	Pawn->SetActorLocation(FVector(-1000.0f, 0.0f, 0.0f));
	World->BeginPlay();
	// Channel1 does not carry the teleport action, so this hover must be left unhandled and show
	// no preview.
	const FInteractionPropagationResponse Elsewhere = Marker->PropagateBeginHover(FInteractionPropagationParamaters(), TriggerChannel::Channel1);
	EXPECT_FALSE(Elsewhere.bHandled);
	EXPECT_EQ(Pawn->PreviewsShown, 0);
	EXPECT_TRUE(Marker->PropagateBeginHover(FInteractionPropagationParamaters(), TriggerChannel::Channel3).bHandled);
	EXPECT_EQ(HighlightOf(Marker), 1);
	EXPECT_EQ(Pawn->PreviewsShown, 1);
	EXPECT_TRUE(Pawn->PreviewPoint.Equals(FVector(100.0f, 200.0f, 300.0f), 1e-3f));
	EXPECT_EQ(Pawn->PreviewTexture, static_cast<UTexture*>(GameState->GetSceneManager()->GetCapturedScene()));
	Marker->PropagateEndHover(FInteractionPropagationParamaters(), TriggerChannel::Channel3);
	EXPECT_EQ(HighlightOf(Marker), 0);
	// A grab sphere touching the marker gets the empty answer.
	EXPECT_FALSE(Marker->PropagateBeginOverlap(FInteractionPropagationParamaters()).bHandled);
}
}
