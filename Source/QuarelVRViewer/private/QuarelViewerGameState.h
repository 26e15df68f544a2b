#pragma once

// The hub of one opened level. It owns the scene database, the scene
// manager and the highlight manager; keeps what the reader found about the
// scene as a whole (start pose, world scale, default navigation mode,
// render settings, animations, sequences, scene states); binds the level's
// environment actors by name and applies render settings to them; holds
// the process-wide render state; and reopens the level for another scene.

#include "CoreMinimal.h"
#include "GameFramework/GameState.h"
#include "QuarelViewerEnums.h"
#include "QuarelRenderInfo.h"

class AQuarelAnimationManager;
class AQuarelSceneState;
class UMaterialParameterCollection;
class UQuarelData;
class UQuarelHighlightManager;
class UQuarelViewerSceneManager;
class UTexture;
class UTextureCube;

// The global scene render state. Mesh scene proxies read it from the render
// thread: it is one plain integer.
enum EQuarelSceneRenderState : int32
{
	// Environment shown; every mesh uses its own materials.
	RenderStateNormal = -1,
	// Environment hidden; every scene mesh is drawn with the X-ray render-state material.
	RenderStateXRay = 0,
	// No scene mesh is drawn; the environment is left as it is.
	RenderStateHidden = 1
};

class AQuarelViewerGameState;
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(
	FQuarelApplyRenderInfoDelegate, AQuarelViewerGameState*, GameState, const FQuarelRenderInfo&, RenderInfo);

UCLASS()
class AQuarelViewerGameState : public AGameState
{
	GENERATED_BODY(AQuarelViewerGameState, AGameState)

public:
	// Creates the scene manager, the scene database (whose constructor loads
	// the base-material library) and the highlight manager.
	AQuarelViewerGameState();

	virtual void BeginPlay() override;
	virtual void Tick(float DeltaSeconds) override;

	int32 CurrentSceneState = 0;
	// Engine units.
	FVector StartingPosition = FVector::ZeroVector;
	FVector StartingDirection = FVector(1.0f, 0.0f, 0.0f);
	float WorldScaleFactor = 1.0f;
	// Cleared by the reader when a 3D object carries the attribute "ground".
	bool bNoGroundNode = true;
	FQuarelRenderInfo RenderInfo;
	UPROPERTY(BlueprintReadOnly)
	AQuarelAnimationManager* theMainAnimationManager = nullptr;
	// Element 0 is the initial state.
	UPROPERTY(BlueprintReadOnly)
	TArray<AQuarelSceneState*> scenestates;
	// Group GUID to group name.
	TMap<FString, FString> SceneStateGroups;
	UPROPERTY(BlueprintReadOnly)
	TArray<AQuarelAnimationManager*> sequences;
	TMap<FString, AQuarelAnimationManager*> SequencesByGuid;
	bool bUseLightMapForOptimization = true;
	// Set by a clipping node as it begins play: the scene's 3D objects marked
	// for clipping get their clipping shader at the end of BeginPlay.
	bool bHasClipNodes = false;
	ENavigationMode DefaultNavigationMode = ENavigationMode::eDesktop;
	UPROPERTY(BlueprintAssignable)
	FQuarelApplyRenderInfoDelegate OnApplyRenderInfo;
	// For content only.
	UPROPERTY(BlueprintReadWrite)
	UTextureCube* DefaultIrradianceMap = nullptr;
	UPROPERTY(BlueprintReadWrite)
	TArray<UTexture*> DefaultFilteredMaps;

	UQuarelViewerSceneManager* GetSceneManager() const { return SceneManagerInstance; }
	UQuarelHighlightManager* GetHighlightManager() const { return HighlightManagerInstance; }

	// Sun, sky light, fog, atmosphere and light-map strength, then the
	// announcement and the stored copy.
	void ApplyRenderInfo(FQuarelRenderInfo Info);
	// Normal and X-ray show or hide the environment; Reapply applies the
	// stored settings again.
	void SetRenderState(EQuarelSceneRenderState State, bool Reapply);
	static EQuarelSceneRenderState GetRenderState() { return static_cast<EQuarelSceneRenderState>(RenderState); }
	void SetRenderStateVisibility(bool bVisible);

	UFUNCTION(BlueprintCallable, Exec)
	FString GetDataDirectory();
	UFUNCTION(BlueprintCallable)
	UMaterialParameterCollection* GetGeneralMatParams() const { return GeneralMatParams; }
	// The first player controller's viewer mode; none without the viewer's controller.
	UFUNCTION(BlueprintCallable)
	ENavigationMode GetNavigationMode() const;
	UFUNCTION(BlueprintCallable)
	UQuarelData* GetQuarelData() const { return QuarelDataInstance; }
	UFUNCTION(BlueprintCallable, Exec)
	void GetVRZelFromInternet(FString guidOfPackage, FString link);
	// Reopens the basic level with Argument as its options.
	UFUNCTION(BlueprintCallable, Exec)
	void LoadLevel(FString Argument);
	UFUNCTION(BlueprintCallable, Exec)
	void SelectFileDialog();
	UFUNCTION(BlueprintCallable, Exec)
	void SetActiveCatalogGuid(FString guid);
	// Applies scene state index; any index outside the list does nothing.
	UFUNCTION(BlueprintCallable, Exec)
	void SetSceneState(int32 index);

	AActor* GetSunActor() const { return SunActor.Get(); }
	AActor* GetSkyLightActor() const { return SkyLightActor.Get(); }
	AActor* GetSkySphereActor() const { return SkySphereActor.Get(); }
	AActor* GetFogActor() const { return FogActor.Get(); }
	AActor* GetAtmosphereActor() const { return AtmosphereActor.Get(); }
	AActor* GetPostProcessVolumeActor() const { return PostProcessVolumeActor.Get(); }

private:
	void BindEnvironmentActors();

	static int32 RenderState;

	UPROPERTY()
	UQuarelViewerSceneManager* SceneManagerInstance = nullptr;
	UPROPERTY()
	UQuarelData* QuarelDataInstance = nullptr;
	UPROPERTY()
	UQuarelHighlightManager* HighlightManagerInstance = nullptr;
	TWeakObjectPtr<AActor> SunActor;
	TWeakObjectPtr<AActor> SkyLightActor;
	TWeakObjectPtr<AActor> SkySphereActor;
	TWeakObjectPtr<AActor> FogActor;
	TWeakObjectPtr<AActor> AtmosphereActor;
	TWeakObjectPtr<AActor> PostProcessVolumeActor;
	UPROPERTY()
	UMaterialParameterCollection* GeneralMatParams = nullptr;
	UPROPERTY()
	UMaterialParameterCollection* MobileMatParams = nullptr;
};
