/*
 * Applies scene-wide settings to the actors of the opened level and switches how the scene is
 * drawn. BeginPlay resets the render state, sets up the scene manager and then binds the
 * environment actors by name; ApplyRenderInfo reaches sun, sky light, fog and atmosphere through
 * those bindings and skips what is not bound. The settings it applied are kept, so that
 * SetRenderState can replay them after a switch. The render state is static: it belongs to the
 * process, not to one game state, and outlives a level change.
 */
#include "QuarelViewerGameState.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/AtmosphericFogComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/SkyLightComponent.h"
#include "World/World.h"
#include "World/EngineUtils.h"
#include "GameFramework/EnvironmentActors.h"
#include "Kismet/GameplayStatics.h"
#include "Materials/KismetMaterialLibrary.h"
#include "Materials/MaterialParameterCollection.h"
#include "Materials/MaterialParameterNames.h"
#include "QuarelAnimationManager.h"
#include "QuarelController.h"
#include "QuarelData.h"
#include "QuarelHighlightManager.h"
#include "QuarelMaterial.h"
#include "QuarelSceneState.h"
#include "QuarelViewerSceneManager.h"
#include "Rendering/SceneView.h"
#include "Textures/TextureCube.h"
#include "UObject/ConstructorHelpers.h"

DEFINE_UCLASS(AQuarelViewerGameState)
DEFINE_UFUNCTION_EXEC(AQuarelViewerGameState, GetDataDirectory)
DEFINE_UFUNCTION(AQuarelViewerGameState, GetGeneralMatParams)
DEFINE_UFUNCTION(AQuarelViewerGameState, GetNavigationMode)
DEFINE_UFUNCTION(AQuarelViewerGameState, GetQuarelData)
DEFINE_UFUNCTION_EXEC(AQuarelViewerGameState, GetVRZelFromInternet)
DEFINE_UFUNCTION_EXEC(AQuarelViewerGameState, LoadLevel)
DEFINE_UFUNCTION_EXEC(AQuarelViewerGameState, SelectFileDialog)
DEFINE_UFUNCTION_EXEC(AQuarelViewerGameState, SetActiveCatalogGuid)
DEFINE_UFUNCTION_EXEC(AQuarelViewerGameState, SetSceneState)

int32 AQuarelViewerGameState::RenderState = RenderStateNormal;

namespace
{
// The sun's intensity per unit of the scene's sun strength.
constexpr float SunIntensityScale = 3.141f;
// Where the sun stands when the scene sets neither sun nor HDR environment.
const FRotator DefaultSunRotation(-31.0f, 0.0f, 0.0f);
const TCHAR* const BasicLevel = TEXT("/Game/Maps/BasicLevel");
const FName LightMapStrengthParameter(MaterialParameterNames::LightMapStrength);
}

AQuarelViewerGameState::AQuarelViewerGameState()
{
	PrimaryActorTick.bCanEverTick = true;
	// The game state must be the outer of the scene manager: the manager takes its world from the
	// outer and casts it back to the game state for captures.
	SceneManagerInstance = NewObject<UQuarelViewerSceneManager>(this, TEXT("SceneManager"));
	QuarelDataInstance = NewObject<UQuarelData>(this, TEXT("QuarelData"));
	HighlightManagerInstance = NewObject<UQuarelHighlightManager>(this, TEXT("HighlightManager"));

	// Function-local statics, so each asset is looked up once, by the first construction; later
	// game states reuse the result.
	static const ConstructorHelpers::FObjectFinder<UMaterialParameterCollection> General(
		TEXT("MaterialParameterCollection'/Game/Material/GeneralMatParams.GeneralMatParams'"));
	static const ConstructorHelpers::FObjectFinder<UMaterialParameterCollection> Mobile(
		TEXT("MaterialParameterCollection'/Game/Material/Mobile/MobileParam.MobileParam'"));
	GeneralMatParams = General.Object;
	MobileMatParams = Mobile.Object;
}

void AQuarelViewerGameState::BeginPlay()
{
	Super::BeginPlay();
	FQuarelMaterial::InitializeRenderStateMaterials(this);
	// The static value may still be X-ray or hidden from the level before; without this reset the
	// new scene would start in that state.
	RenderState = RenderStateNormal;
	// The meshes' kept draws chose their materials by the render state.
	FSceneInterface::GetDefault().MarkKeptDrawsStale();
	SceneManagerInstance->SetupSceneManager();
	BindEnvironmentActors();
	// The pass walks down from the manager's scene root, so it has no effect unless SetTheScene
	// has supplied a live root by now.
	if (bHasClipNodes) SceneManagerInstance->ApplyClipShaderToScene();
}

void AQuarelViewerGameState::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
}

void AQuarelViewerGameState::BindEnvironmentActors()
{
	// Member is a reference, so assigning through a binding fills the game state's own weak
	// pointer.
	struct FBinding
	{
		const TCHAR* Name;
		TWeakObjectPtr<AActor>& Member;
	};
	const FBinding Bindings[] = {
		{TEXT("TheSun"), SunActor},
		{TEXT("TheSkyLight"), SkyLightActor},
		{TEXT("TheSkySphere"), SkySphereActor},
		{TEXT("TheFog"), FogActor},
		{TEXT("TheAtmosphere"), AtmosphereActor},
		{TEXT("GlobalPostProcessVolume"), PostProcessVolumeActor},
	};
	UWorld* World = GetWorld();
	if (!World) return;
	// The whole name must match apart from case: "thesun" binds, "TheSun_2" does not. A name
	// without an actor leaves its pointer empty, and should two actors match, the one visited
	// later wins.
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		const FString Name = It->GetName();
		for (const FBinding& Binding : Bindings)
		{
			if (!Name.Equals(Binding.Name, ESearchCase::IgnoreCase)) continue;
			Binding.Member = *It;
			break;
		}
	}
}

// Info is taken by value: the branch without an HDR environment empties its irradiance map, and
// this edited copy, not the caller's struct, is what listeners receive and what is stored.
void AQuarelViewerGameState::ApplyRenderInfo(FQuarelRenderInfo Info)
{
	if (auto* Sun = Cast<ALight>(SunActor.Get()))
	{
		if (auto* SunLight = Cast<UDirectionalLightComponent>(Sun->GetLightComponent()))
		{
			if (Info.IsSunEnabled())
			{
				Sun->SetActorRelativeRotation(Info.GetSunRotation());
				// A sun strength of 2 gives an intensity of 6.282.
				SunLight->SetIntensity(Info.SunStrength * SunIntensityScale);
			}
			else if (Info.IsHDREnabled())
			{
				// The HDR environment lights the scene alone here; the sun is only dimmed to zero
				// and keeps its last rotation.
				SunLight->SetIntensity(0.0f);
			}
			else
			{
				// With neither source set the scene would be unlit by a sun, so it gets one of
				// strength 1, pitched 31 degrees downwards.
				Sun->SetActorRelativeRotation(DefaultSunRotation);
				SunLight->SetIntensity(SunIntensityScale);
			}
		}
	}

	USkyLightComponent* SkyLight = nullptr;
	if (auto* Sky = Cast<ASkyLight>(SkyLightActor.Get())) SkyLight = Cast<USkyLightComponent>(Sky->GetLightComponent());
	if (SkyLight)
	{
		if (Info.IsHDREnabled())
		{
			SkyLight->SourceType = SLS_SpecifiedCubemap;
			// A missing texture, or one that is not a cube texture, ends up as a null cubemap
			// through the cast.
			SkyLight->SetCubemap(Cast<UTextureCube>(QuarelDataInstance ? QuarelDataInstance->GetTexture(Info.HDRTexture) : nullptr));
			SkyLight->SetIntensity(static_cast<float>(Info.Brightness));
			SkyLight->bLowerHemisphereIsBlack = false;
		}
		else
		{
			SkyLight->SourceType = SLS_CapturedScene;
			// The scene's sky strength counts only together with its sun; under the default sun
			// the sky light stays at 1.
			SkyLight->SetIntensity(Info.IsSunEnabled() ? Info.SkyStrength : 1.0f);
			SkyLight->SetCubemap(nullptr);
			SkyLight->bLowerHemisphereIsBlack = true;
			// Without an HDR environment there is no irradiance map either.
			Info.IrradianceMap.Empty();
		}
	}

	if (auto* Fog = Cast<AExponentialHeightFog>(FogActor.Get()))
	{
		if (UExponentialHeightFogComponent* FogComponent = Fog->GetComponent())
		{
			FogComponent->SetFogDensity(static_cast<float>(Info.FogDensity));
			FogComponent->SetStartDistance(static_cast<float>(Info.FogStartDistance));
			FogComponent->SetFogInscatteringColor(Info.FogColor);
			FogComponent->SetVisibility(Info.bEnableFog);
		}
	}

	if (auto* Atmosphere = Cast<AAtmosphericFog>(AtmosphereActor.Get()))
	{
		if (UAtmosphericFogComponent* AtmosphereComponent = Atmosphere->GetAtmosphericFogComponent())
		{
			AtmosphereComponent->SetVisibility(!Info.DisableAtmosphere());
		}
	}

	if (GeneralMatParams)
	{
		UKismetMaterialLibrary::SetScalarParameterValue(this, GeneralMatParams, LightMapStrengthParameter, Info.LightMapStrength);
	}
	// Listeners run before the copy is stored, so during the broadcast the RenderInfo member still
	// holds the previous settings; they have to read the parameter.
	OnApplyRenderInfo.Broadcast(this, Info);
	RenderInfo = Info;
	// A captured sky light takes its light from the scene itself, so the recapture is requested
	// last, once sun, fog and atmosphere have their new values.
	if (SkyLight && SkyLight->SourceType == SLS_CapturedScene)
	{
		SkyLight->MarkRenderStateDirty();
		SkyLight->SetCaptureIsDirty();
	}
}

void AQuarelViewerGameState::SetRenderState(EQuarelSceneRenderState State, bool Reapply)
{
	// Set before anything else here, so that draws rebuilt after the stale mark below already
	// choose their materials by the new state.
	RenderState = State;
	// The meshes' kept draws chose their materials by the render state.
	FSceneInterface::GetDefault().MarkKeptDrawsStale();
	if (State == RenderStateXRay || State == RenderStateNormal)
	{
		const bool bVisible = State == RenderStateNormal;
		// The post-process volume is not in this list and is left alone in both states.
		for (const TWeakObjectPtr<AActor>* Environment : {&SunActor, &SkyLightActor, &SkySphereActor, &FogActor, &AtmosphereActor})
		{
			AActor* Actor = Environment->Get();
			// The second argument passes the visibility on to the components attached below the
			// root.
			if (USceneComponent* Root = Actor ? Actor->GetRootComponent() : nullptr) Root->SetVisibility(bVisible, true);
		}
	}
	// Has to follow the loop above: returning to normal shows fog and atmosphere regardless of the
	// settings, and the replay hides them again where the settings disable them.
	if (Reapply) ApplyRenderInfo(RenderInfo);
}

// Showing leads to the normal state, not to the one before hiding: X-ray, then false, then true
// ends in normal.
void AQuarelViewerGameState::SetRenderStateVisibility(bool bVisible)
{
	SetRenderState(bVisible ? RenderStateNormal : RenderStateHidden, true);
}

FString AQuarelViewerGameState::GetDataDirectory()
{
	return TEXT("ShowRoom");
}

ENavigationMode AQuarelViewerGameState::GetNavigationMode() const
{
	UWorld* World = GetWorld();
	const auto* Controller = World ? Cast<AQuarelController>(World->GetFirstPlayerController()) : nullptr;
	return Controller ? Controller->GetViewerMode() : ENavigationMode::eNone;
}

void AQuarelViewerGameState::GetVRZelFromInternet(FString /*guidOfPackage*/, FString /*link*/)
{
}

void AQuarelViewerGameState::LoadLevel(FString Argument)
{
	// The third argument makes the travel absolute, so options of the current level are not
	// carried over and Argument has to name all that the new level needs.
	UGameplayStatics::OpenLevel(this, FName(BasicLevel), true, Argument);
}

void AQuarelViewerGameState::SelectFileDialog()
{
}

void AQuarelViewerGameState::SetActiveCatalogGuid(FString /*guid*/)
{
}

void AQuarelViewerGameState::SetSceneState(int32 index)
{
	if (!scenestates.IsValidIndex(index) || !scenestates[index]) return;
	scenestates[index]->Apply();
	// Updated only after Apply, so while a state is being applied this still holds the index of
	// the one before; a rejected index leaves it unchanged.
	CurrentSceneState = index;
}
