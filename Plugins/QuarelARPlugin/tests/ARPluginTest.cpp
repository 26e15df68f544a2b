/*
 * Tests the plug-in from the engine's side: its module must be registered, load and stand in the
 * project's module list, and its component must work on an actor in a running world. The second
 * test makes a world, spawns a carrier actor, inspects the component and then takes everything
 * down again.
 */
#include "Content/ContentManifest.h"
#include "GameFramework/Actor.h"
#include "Modules/ModuleManager.h"
#include "QuarelARPluginActorComponent.h"
#include "QuarelARPluginVideoMaterial.h"
#include "World/World.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace
{
// An actor carrying the component as the AR pawn does.
UCLASS()
class AARCarrier : public AActor
{
	GENERATED_BODY(AARCarrier, AActor)

public:
	// Made in the constructor, so that the component already exists when the spawned actor's
	// components are initialised.
	AARCarrier() { Component = CreateDefaultSubobject<UQuarelARPluginActorComponent>(TEXT("QuarelARPluginComponent")); }
	UPROPERTY()
	UQuarelARPluginActorComponent* Component = nullptr;
};
DEFINE_UCLASS(AARCarrier)

TEST(QuarelARPlugin, ModuleIsRegisteredAndListedForStartUp)
{
	EXPECT_TRUE(FModuleManager::Get().IsModuleRegistered(TEXT("QuarelARPlugin")));
	EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("QuarelARPlugin")), nullptr);
	const nlohmann::json& Project = FContentManifest::Get().GetProjectSettings();
	// Stops the test if the key is missing, since indexing a const json object with an absent key
	// is undefined.
	ASSERT_TRUE(Project.contains("modules"));
	EXPECT_NE(std::find(Project["modules"].begin(), Project["modules"].end(), "QuarelARPlugin"), Project["modules"].end());
}

TEST(QuarelARPlugin, ComponentIsInitialisedWithAnInertVideoMaterial)
{
	UWorld* World = NewObject<UWorld>(GetTransientPackage());
	World->BeginPlay();
	AARCarrier* Carrier = World->SpawnActor<AARCarrier>();
	UQuarelARPluginActorComponent* Component = Carrier->Component;
	EXPECT_TRUE(Component->HasBeenInitialized());
	UQuarelARPluginVideoMaterial* Video = Component->GetVideoMaterial();
	ASSERT_NE(Video, nullptr);
	EXPECT_TRUE(Video->GetName().Equals(TEXT("TheVideoMaterial")));
	EXPECT_EQ(Video->GetOuter(), Component);
	EXPECT_EQ(Video->GetVideoMaterialInstance(), nullptr);
	EXPECT_EQ(Video->GetFrameTexture(), nullptr);
	EXPECT_EQ(Video->GetFrameTextureReference(), nullptr);
	Component->CleanUp();
	// The second call shows that cleaning up may be repeated.
	Component->CleanUp();
	World->EndPlayAndCleanup(EEndPlayReason::Quit);
	// Play is ended before the world is marked, and the collection comes last, when the test no
	// longer uses its pointers.
	World->MarkPendingKill();
	CollectGarbage();
}
}
