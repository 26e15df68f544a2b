/*
 * Checks how the game state finds the level's environment actors and drives them. It binds them by
 * name, and ApplyRenderInfo then writes sun, sky light, fog and atmosphere through those bindings
 * and keeps a copy of the settings. SetRenderState hides or shows the same actors and can apply
 * the settings again, while SetSceneState may bring settings of its own. The render state is read
 * through a static getter and so belongs to no single game state; tests that change it put it back
 * to normal before they end.
 */
#include "Components/AtmosphericFogComponent.h"
#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/SkyLightComponent.h"
#include "GameFramework/EnvironmentActors.h"
#include "Materials/KismetMaterialLibrary.h"
#include "QuarelSceneState.h"
#include "ViewerLevelFixture.h"

namespace
{
// Receives the announcement of applied render settings.
class URenderInfoListener : public UObject
{
	GENERATED_BODY(URenderInfoListener, UObject)

public:
	// The parameters must match those of OnApplyRenderInfo, to which the test binds this method.
	void OnApplied(AQuarelViewerGameState* GameState, const FQuarelRenderInfo& Info)
	{
		Sender = GameState;
		// Appended rather than overwritten, so a second announcement would show up as an extra
		// entry.
		Received.Add(Info.BackgroundType);
	}
	AQuarelViewerGameState* Sender = nullptr;
	TArray<int32> Received;
};
DEFINE_UCLASS(URenderInfoListener)

struct FRenderCase
{
	// Printed with a failed check to tell which row of the table it was.
	const char* Name;
	int32 BackgroundType;
	const TCHAR* HDRTexture;
	FRotator SunRotation;
	float SunIntensity;
	ESkyLightSourceType SkySource;
	float SkyIntensity;
	bool bLowerHemisphereBlack;
	// Sky captures added by a single ApplyRenderInfo call, not the running total.
	int32 Recaptures;
};

// Where the test puts the sun before applying, to see whether it turns.
const FRotator SunBefore(-10.0f, 5.0f, 0.0f);
}

class GameStateTest : public ViewerLevelTest
{
protected:
	// All other values are fixed, so differences between the cases come from the background type
	// and the HDR texture alone.
	FQuarelRenderInfo Settings(int32 BackgroundType, const TCHAR* HDRTexture)
	{
		FQuarelRenderInfo Info;
		Info.BackgroundType = BackgroundType;
		Info.HDRTexture = HDRTexture;
		// Both angles reach the sun negated: elevation 40 becomes pitch -40, and horizontal angle
		// 20 becomes yaw -20.
		Info.SolarElevation = 40.0f;
		Info.SolarHorizontalAngle = 20.0f;
		// The light's intensity is 3.141 times the strength, so 2.0 gives 6.282.
		Info.SunStrength = 2.0f;
		Info.SkyStrength = 0.5f;
		// Replaces the sky strength while an HDR texture is in use: the sky light then gets 1.75
		// instead of 0.5.
		Info.Brightness = 1.75;
		Info.IrradianceMap = TEXT("irradiance");
		return Info;
	}
	// Needs an open level in which the sun is bound and is a directional light, since the casts
	// are followed without a check.
	UDirectionalLightComponent* SunLight() const
	{
		return Cast<UDirectionalLightComponent>(Cast<ALight>(GameState()->GetSunActor())->GetLightComponent());
	}
	USkyLightComponent* SkyLight() const { return Cast<ASkyLight>(GameState()->GetSkyLightActor())->GetLightComponent(); }
};

TEST_F(GameStateTest, BindsTheLevelsEnvironmentActorsByName)
{
	OpenLevel();
	// These names are what the level has to provide; an actor under another name would not be
	// bound.
	const struct
	{
		AActor* Bound;
		const TCHAR* Name;
	} Bindings[] = {
		{GameState()->GetSunActor(), TEXT("TheSun")},
		{GameState()->GetSkyLightActor(), TEXT("TheSkyLight")},
		{GameState()->GetSkySphereActor(), TEXT("TheSkySphere")},
		{GameState()->GetFogActor(), TEXT("TheFog")},
		{GameState()->GetAtmosphereActor(), TEXT("TheAtmosphere")},
		{GameState()->GetPostProcessVolumeActor(), TEXT("GlobalPostProcessVolume")},
	};
	for (const auto& Binding : Bindings)
	{
		ASSERT_NE(Binding.Bound, nullptr) << FString(Binding.Name);
		EXPECT_EQ(Binding.Bound->GetName(), FString(Binding.Name));
	}
}

TEST(GameStateEnvironment, NamesMatchWithoutRegardToCaseAndWrongKindsAreSkipped)
{
	// Built by hand instead of through the level fixture, so that names and actor types can be
	// wrong on purpose.
	UWorld* World = NewObject<UWorld>(GetTransientPackage(), TEXT("EnvironmentWorld"));
	FActorSpawnParameters Named;
	Named.Name = TEXT("thesun");
	AActor* Sun = World->SpawnActor<ADirectionalLight>(Named);
	Named.Name = TEXT("THESKYLIGHT");
	AActor* NotASky = World->SpawnActor<AActor>(Named);
	// This only begins with the expected name. The whole name has to match, so the fog stays
	// unbound below.
	Named.Name = TEXT("TheFogBank");
	World->SpawnActor<AExponentialHeightFog>(Named);
	// Spawned after the environment actors, which therefore exist whenever the state looks for
	// them.
	auto* State = World->SpawnActor<AQuarelViewerGameState>();
	World->SetGameState(State);
	World->BeginPlay();

	EXPECT_EQ(State->GetSunActor(), Sun);
	// Binding goes by name alone, so even a plain actor is accepted; its type matters only once
	// settings are applied to it.
	EXPECT_EQ(State->GetSkyLightActor(), NotASky);
	EXPECT_EQ(State->GetFogActor(), nullptr);
	EXPECT_EQ(State->GetAtmosphereActor(), nullptr);
	// The mistyped sky light and the missing actors make their steps do nothing.
	State->ApplyRenderInfo(FQuarelRenderInfo());
	State->SetRenderState(RenderStateXRay, true);
	// The sun is still lit by the default settings, so a sky light of the wrong type does not stop
	// the other steps.
	EXPECT_FLOAT_EQ(Cast<ALight>(Sun)->GetLightComponent()->Intensity, 3.141f);
	// No viewer controller in this world.
	EXPECT_EQ(State->GetNavigationMode(), ENavigationMode::eNone);

	// The render state is shared, so it goes back to normal before this world is torn down.
	State->SetRenderState(RenderStateNormal, false);
	World->EndPlayAndCleanup(EEndPlayReason::Quit);
	World->MarkPendingKill();
	CollectGarbage();
}

TEST_F(GameStateTest, RenderSettingsTurnAndLightSunAndSky)
{
	// Types 1 and 3 use the scene's sun, types 0 and 3 the HDR texture. If type 3 names no
	// texture, it acts like type 1. Type 2 uses neither and gets fixed angles and strengths. With
	// HDR alone the sun is not turned but goes dark, and a sky lit from a cubemap is not captured
	// again.
	const FRenderCase Cases[] = {
		{"sun", 1, TEXT(""), FRotator(-40.0f, -20.0f, 0.0f), 6.282f, SLS_CapturedScene, 0.5f, true, 1},
		{"neither", 2, TEXT(""), FRotator(-31.0f, 0.0f, 0.0f), 3.141f, SLS_CapturedScene, 1.0f, true, 1},
		{"sun without hdr texture", 3, TEXT(""), FRotator(-40.0f, -20.0f, 0.0f), 6.282f, SLS_CapturedScene, 0.5f, true, 1},
		{"hdr", 0, TEXT("missing-cube"), SunBefore, 0.0f, SLS_SpecifiedCubemap, 1.75f, false, 0},
		{"sun and hdr", 3, TEXT("missing-cube"), FRotator(-40.0f, -20.0f, 0.0f), 6.282f, SLS_SpecifiedCubemap, 1.75f, false, 0},
	};
	OpenLevel();
	for (const FRenderCase& Case : Cases)
	{
		// Set back for each case, because type 0 leaves the rotation alone and would otherwise
		// show the angles of the case before.
		GameState()->GetSunActor()->SetActorRelativeRotation(SunBefore);
		// The count keeps growing from case to case, so only the difference says what one call
		// did.
		const int32 CapturesBefore = SkyLight()->GetNumCaptures();
		GameState()->ApplyRenderInfo(Settings(Case.BackgroundType, Case.HDRTexture));

		EXPECT_TRUE(GameState()->GetSunActor()->GetActorRotation().Equals(Case.SunRotation, 1.0e-3f)) << Case.Name;
		EXPECT_NEAR(SunLight()->Intensity, Case.SunIntensity, 1.0e-4f) << Case.Name;
		EXPECT_EQ(SkyLight()->SourceType, Case.SkySource) << Case.Name;
		EXPECT_NEAR(SkyLight()->Intensity, Case.SkyIntensity, 1.0e-4f) << Case.Name;
		// The texture named in the table does not exist, so the cubemap stays null even where the
		// source type asks for one.
		EXPECT_EQ(SkyLight()->Cubemap, nullptr) << Case.Name;
		EXPECT_EQ(SkyLight()->bLowerHemisphereIsBlack, Case.bLowerHemisphereBlack) << Case.Name;
		EXPECT_EQ(SkyLight()->GetNumCaptures() - CapturesBefore, Case.Recaptures) << Case.Name;
		// Without an HDR environment the stored copy carries no irradiance map.
		EXPECT_EQ(GameState()->RenderInfo.IrradianceMap.IsEmpty(), Case.SkySource == SLS_CapturedScene) << Case.Name;
		EXPECT_EQ(GameState()->RenderInfo.BackgroundType, Case.BackgroundType) << Case.Name;
	}
}

TEST_F(GameStateTest, RenderSettingsSetFogAtmosphereLightMapsAndAnnounceThemselves)
{
	OpenLevel();
	auto* Listener = NewObject<URenderInfoListener>(World());
	// Bound after the level has opened, so settings applied during start-up do not appear in the
	// received list.
	GameState()->OnApplyRenderInfo.AddDynamic(Listener, &URenderInfoListener::OnApplied);

	FQuarelRenderInfo Info;
	Info.bEnableFog = true;
	Info.FogDensity = 0.05;
	Info.FogStartDistance = 250.0;
	Info.FogColor = FLinearColor(0.25f, 0.5f, 0.75f, 1.0f);
	// Type 0 hides the atmosphere; type 2, used further down, shows it.
	Info.BackplateType = 0;
	Info.LightMapStrength = 0.3f;
	// None of the types in the table above, used as a mark by which the listener's entry can be
	// recognised.
	Info.BackgroundType = 7;
	GameState()->ApplyRenderInfo(Info);

	UExponentialHeightFogComponent* Fog = Cast<AExponentialHeightFog>(GameState()->GetFogActor())->GetComponent();
	EXPECT_FLOAT_EQ(Fog->FogDensity, 0.05f);
	EXPECT_FLOAT_EQ(Fog->StartDistance, 250.0f);
	EXPECT_TRUE(Fog->FogInscatteringColor.Equals(FLinearColor(0.25f, 0.5f, 0.75f, 1.0f)));
	EXPECT_TRUE(Fog->IsVisible());
	UAtmosphericFogComponent* Atmosphere = Cast<AAtmosphericFog>(GameState()->GetAtmosphereActor())->GetAtmosphericFogComponent();
	EXPECT_FALSE(Atmosphere->IsVisible());
	// This strength belongs to no actor: it goes into a material parameter collection and is read
	// back by parameter name.
	EXPECT_FLOAT_EQ(UKismetMaterialLibrary::GetScalarParameterValue(GameState(), GameState()->GetGeneralMatParams(), TEXT("LightMapStrength")), 0.3f);
	EXPECT_EQ(Listener->Sender, GameState());
	EXPECT_EQ(Listener->Received, (TArray<int32>{7}));

	Info.bEnableFog = false;
	Info.BackplateType = 2;
	GameState()->ApplyRenderInfo(Info);
	// The same component is asked again, so the second call has to change it in place.
	EXPECT_FALSE(Fog->IsVisible());
	EXPECT_TRUE(Atmosphere->IsVisible());
}

TEST_F(GameStateTest, RenderStateHidesAndShowsTheEnvironmentAndReappliesOnRequest)
{
	OpenLevel();
	AActor* Environment[] = {GameState()->GetSunActor(), GameState()->GetSkyLightActor(), GameState()->GetSkySphereActor(),
		GameState()->GetFogActor(), GameState()->GetAtmosphereActor()};
	// Counts how many of the five are visible. The sky sphere has nothing to show, so the highest
	// possible result is 4.
	auto Shown = [&Environment] {
		int32 Count = 0;
		// The level's sky sphere is a bare actor without a component to hide.
		for (AActor* Actor : Environment) Count += Actor->GetRootComponent() && Actor->GetRootComponent()->IsVisible() ? 1 : 0;
		return Count;
	};
	// The start-up settings keep the fog off; sun, sky and atmosphere show.
	EXPECT_EQ(Shown(), 3);
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateNormal);

	const int32 Captures = SkyLight()->GetNumCaptures();
	GameState()->SetRenderState(RenderStateXRay, false);
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateXRay);
	EXPECT_EQ(Shown(), 0);
	// The second argument was false, so the settings were not applied again and no new capture was
	// made.
	EXPECT_EQ(SkyLight()->GetNumCaptures(), Captures);

	// Hidden meshes leave the environment to the re-applied settings, which
	// show the atmosphere but not sun and sky.
	GameState()->SetRenderState(RenderStateHidden, true);
	EXPECT_FALSE(GameState()->GetSunActor()->GetRootComponent()->IsVisible());
	EXPECT_FALSE(GameState()->GetSkyLightActor()->GetRootComponent()->IsVisible());
	// The extra capture is the trace of the settings being applied again.
	EXPECT_EQ(SkyLight()->GetNumCaptures(), Captures + 1);

	// Everything is shown again, then the re-applied settings switch the fog off.
	GameState()->SetRenderState(RenderStateNormal, true);
	EXPECT_EQ(Shown(), 3);
	GameState()->SetRenderState(RenderStateXRay, false);
	GameState()->SetRenderState(RenderStateNormal, false);
	// Without applying the settings again nothing switches the fog off, so it shows along with
	// sun, sky and atmosphere: 4 instead of 3.
	EXPECT_EQ(Shown(), 4);
	// The visibility call chooses between two render states: false gives hidden, true gives
	// normal.
	GameState()->SetRenderStateVisibility(false);
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateHidden);
	GameState()->SetRenderStateVisibility(true);
	EXPECT_EQ(AQuarelViewerGameState::GetRenderState(), RenderStateNormal);
}

TEST_F(GameStateTest, SceneStateIndexesOutsideTheListDoNothing)
{
	OpenLevel();
	// A single null entry makes the list one long, so 0 is its only valid index.
	GameState()->scenestates.Add(nullptr);
	GameState()->CurrentSceneState = 0;
	// -1, 1 and 2 lie outside the list. 0 lies inside but holds null, so it must be passed over
	// without being used.
	for (int32 Index : {-1, 1, 2, 0})
	{
		GameState()->SetSceneState(Index);
		EXPECT_EQ(GameState()->CurrentSceneState, 0) << "index " << Index;
	}
	auto* State = World()->SpawnActor<AQuarelSceneState>();
	GameState()->scenestates.Add(State);
	// Index 1 failed in the loop and works now that a real state stands there, so the loop did not
	// pass merely because the call never has an effect.
	GameState()->SetSceneState(1);
	EXPECT_EQ(GameState()->CurrentSceneState, 1);
}

TEST_F(GameStateTest, ChosenSceneStatesApplyTheirRenderSettingsWhenTheyCarryThem)
{
	OpenLevel();
	auto* Plain = World()->SpawnActor<AQuarelSceneState>();
	auto* Lit = World()->SpawnActor<AQuarelSceneState>();
	for (AQuarelSceneState* State : {Plain, Lit})
	{
		State->gameState = GameState();
		// Both states carry the same strength, so the flag set on one of them alone decides
		// whether it arrives.
		State->renderInfo.SkyStrength = 7.0f;
		GameState()->scenestates.Add(State);
	}
	Lit->applyRenderingInfo = true;

	GameState()->SetSceneState(0);
	EXPECT_NE(GameState()->RenderInfo.SkyStrength, 7.0f);
	GameState()->SetSceneState(1);
	EXPECT_EQ(GameState()->RenderInfo.SkyStrength, 7.0f);
}

TEST_F(GameStateTest, LoadLevelReopensTheBasicLevelWithTheGivenOptions)
{
	OpenLevel();
	EXPECT_EQ(GameState()->GetNavigationMode(), ENavigationMode::eDesktop);
	EXPECT_EQ(GameState()->GetDataDirectory(), FString(TEXT("ShowRoom")));
	const FString Options(TEXT("scene=\"ShowRoom/Shared Packages/x/scene.vrzel\" -VRMobile"));
	GameState()->LoadLevel(Options);
	ASSERT_EQ(FEngineRecord::Get().LevelOpens.Num(), 1);
	const FRecordedLevelOpen& Open = FEngineRecord::Get().LevelOpens[0];
	EXPECT_EQ(Open.LevelName, FString(TEXT("/Game/Maps/BasicLevel")));
	// An absolute open starts from the given options instead of adding them to those of the
	// current level.
	EXPECT_TRUE(Open.bAbsolute);
	// The options arrive with their quotes, which the path needs: unquoted, it would end at the
	// blank after "Shared".
	EXPECT_EQ(Open.Options, Options);

	// LoadLevel only requests the new level, which is there after the next frame, so scene path
	// and mode must not be read before it.
	Tick();
	EXPECT_EQ(GameMode()->GetSceneFilePath(), FString(TEXT("ShowRoom/Shared Packages/x/scene.vrzel")));
	EXPECT_EQ(Controller()->GetViewerMode(), ENavigationMode::eVRMobile);
	EXPECT_EQ(GameState()->GetNavigationMode(), ENavigationMode::eVRMobile);
}
