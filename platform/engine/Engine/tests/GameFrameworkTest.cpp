/*
 * Runs an engine on a small level to check map loading, travel, options, input, console commands,
 * camera fades, screen positions and garbage collection. The fixture loads a manifest from a
 * string, ties a test game mode to its map and loads that map, which spawns the test's game state,
 * controller and HUD. These append what happens to them to one static log, while the engine notes
 * level opens, commands and fades in FEngineRecord. Both are reset before the load, so the log
 * begins with InitGame. The last test needs no level and feeds a player input directly.
 */
#include "Components/DirectionalLightComponent.h"
#include "Components/ExponentialHeightFogComponent.h"
#include "Components/InputComponent.h"
#include "Components/SkyLightComponent.h"
#include "Content/ContentManifest.h"
#include "GameFramework/DefaultPawn.h"
#include "GameFramework/EnvironmentActors.h"
#include "GameFramework/GameMode.h"
#include "GameFramework/GameState.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/HUD.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerCameraManager.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "HAL/PlatformMisc.h"
#include "Kismet/GameplayStatics.h"
#include "World/Engine.h"
#include "World/EngineUtils.h"
#include "World/GameMapsSettings.h"
#include "WorldFixture.h"

#include <limits>

namespace
{
TArray<FString>& PlayLog()
{
	// One list for the game mode, game state, controller and HUD keeps their calls in order among
	// each other. The load already fills it, so a test that cares only about later entries resets
	// or filters it.
	static TArray<FString> Entries;
	return Entries;
}

class AFrameworkTestGameState : public AGameState
{
	GENERATED_BODY(AFrameworkTestGameState, AGameState)

public:
	void BeginPlay() override
	{
		// The level's actors exist and can be found by name when the game state begins play.
		for (FActorIterator It(GetWorld()); It; ++It)
		{
			// Case is ignored, so the manifest's TheSun matches.
			if (It->GetName().Equals(TEXT("thesun"), ESearchCase::IgnoreCase)) PlayLog().Add(TEXT("GameState found TheSun"));
		}
		Super::BeginPlay();
	}
};
DEFINE_UCLASS(AFrameworkTestGameState)

class AFrameworkTestController : public APlayerController
{
	GENERATED_BODY(AFrameworkTestController, APlayerController)

public:
	void SetupInputComponent() override
	{
		Super::SetupInputComponent();
		InputComponent->BindAction(TEXT("Back"), IE_Pressed, this, &AFrameworkTestController::OnBack);
	}
	void ProcessPlayerInput(float DeltaTime, bool bGamePaused) override
	{
		Super::ProcessPlayerInput(DeltaTime, bGamePaused);
		// Asked after the base class has processed the frame's input. The state lasts for one
		// frame, so each release is logged once.
		if (WasInputKeyJustReleased(EKeys::Escape)) PlayLog().Add(TEXT("Escape released"));
	}
	void OnBack() { PlayLog().Add(TEXT("Back")); }
	void BeginPlay() override
	{
		PlayLog().Add(TEXT("Controller BeginPlay"));
		Super::BeginPlay();
	}
	// Registered as an exec function below, so the console command SetMode 9 calls it with Mode =
	// 9.
	void SetMode(int32 Mode) { PlayLog().Add(FString::Printf(TEXT("SetMode %d"), Mode)); }
};
DEFINE_UCLASS(AFrameworkTestController)
DEFINE_UFUNCTION_EXEC(AFrameworkTestController, SetMode)

class AFrameworkTestHUD : public AHUD
{
	GENERATED_BODY(AFrameworkTestHUD, AHUD)

public:
	void BeginPlay() override
	{
		PlayLog().Add(TEXT("HUD BeginPlay"));
		Super::BeginPlay();
	}
	// Called for each drawn frame, so the boxes a test finds are those of the last one. This box
	// covers X from 0 to 100 and Y from 0 to 50.
	void DrawHUD() override { AddHitBox(FVector2D(0, 0), FVector2D(100, 50), TEXT("Corner"), true); }
};
DEFINE_UCLASS(AFrameworkTestHUD)

class AFrameworkTestGameMode : public AGameMode
{
	GENERATED_BODY(AFrameworkTestGameMode, AGameMode)

public:
	AFrameworkTestGameMode()
	{
		// The classes are set in the constructor, so they are in place before the engine reads
		// them to make the game state, controller and HUD.
		GameStateClass = AFrameworkTestGameState::StaticClass();
		PlayerControllerClass = AFrameworkTestController::StaticClass();
		HUDClass = AFrameworkTestHUD::StaticClass();
	}
	void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override
	{
		PlayLog().Add(FString(TEXT("InitGame ")) + MapName + TEXT(" ") + Options);
		Super::InitGame(MapName, Options, ErrorMessage);
	}
	void StartPlay() override
	{
		// The notes stand on both sides of the base call, so whatever is logged between them was
		// set off by it.
		PlayLog().Add(TEXT("StartPlay"));
		Super::StartPlay();
		PlayLog().Add(TEXT("StartPlay done"));
	}
	// The single string parameter takes the whole rest of the command, with its spaces and quotes.
	void Travel(FString Options) { UGameplayStatics::OpenLevel(this, TEXT("/Game/Maps/TestLevel"), true, Options); }
};
DEFINE_UCLASS(AFrameworkTestGameMode)
DEFINE_UFUNCTION_EXEC(AFrameworkTestGameMode, Travel)

class GameFrameworkTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FString Error;
		// Two entries try the loader: TheFog gives its class as a script path, which must work,
		// and Nothing names a class that does not exist, which must be skipped without failing the
		// load.
		ASSERT_TRUE(FContentManifest::Get().LoadFromString(R"({
			"project": {"defaultMap": "/Game/Maps/TestLevel",
				"input": {"actionMappings": [{"name": "Back", "key": "Escape"}, {"name": "Back", "key": "BackSpace"}]}},
			"assets": {"/Game/Maps/TestLevel.TestLevel": {"class": "World", "actors": [
				{"name": "TheSun", "class": "DirectionalLight", "rotation": [-31.0, 0.0, 0.0], "intensity": 3.141},
				{"name": "TheSkyLight", "class": "SkyLight", "intensity": 2.0},
				{"name": "TheFog", "class": "/Script/Engine.ExponentialHeightFog", "fogDensity": 0.05, "visible": false},
				{"name": "TheSkySphere", "class": "Actor"},
				{"name": "Nothing", "class": "NoSuchClass"}]}}})",
			&Error))
			<< TCHAR_TO_UTF8(*Error);
		UGameMapsSettings::ResetOverrides();
		// Must come before LoadMap, which picks the game mode for the map. The reset above drops
		// what an earlier test may have set.
		UGameMapsSettings::SetGameModeForMap(TEXT("/Game/Maps/TestLevel"), AFrameworkTestGameMode::StaticClass());
		// The record, the exit request and the log belong to the whole process, so each is cleared
		// here for the next test.
		FEngineRecord::Get().Reset();
		FPlatformMisc::ResetExitRequest();
		PlayLog().Reset();
		GEngine = NewObject<UEngine>(GetTransientPackage(), TEXT("TestEngine"));
		FString LoadError;
		ASSERT_TRUE(GEngine->LoadMap(FURL(TEXT("/Game/Maps/TestLevel?scene=x.zel?Count=7")), LoadError));
		World = GEngine->GetGameWorld();
		Controller = World->GetFirstPlayerController<AFrameworkTestController>();
		ASSERT_NE(Controller, nullptr);
	}
	void TearDown() override
	{
		// PreExit runs while GEngine still points at the engine. Only then does the object leave
		// the root set and get marked, so that the collection below can free it.
		GEngine->PreExit();
		GEngine->RemoveFromRoot();
		GEngine->MarkPendingKill();
		GEngine = nullptr;
		CollectGarbage();
		// Brings back the program's own manifest for tests that run later in this process.
		FContentManifest::Get().LoadBuiltIn();
		UGameMapsSettings::ResetOverrides();
	}

	UWorld* World = nullptr;
	AFrameworkTestController* Controller = nullptr;
};

TEST_F(GameFrameworkTest, LoadingALevelBuildsItsActorsAndFrameworkBeforePlayBegins)
{
	// InitGame gets the map's short name and not its path. Inside StartPlay the game state begins
	// play first, then the controller, then the HUD.
	const TArray<FString> Expected = {TEXT("InitGame TestLevel ?scene=x.zel?Count=7"), TEXT("StartPlay"), TEXT("GameState found TheSun"),
		TEXT("Controller BeginPlay"), TEXT("HUD BeginPlay"), TEXT("StartPlay done")};
	EXPECT_EQ(PlayLog(), Expected);
	EXPECT_TRUE(World->HasBegunPlay());
	EXPECT_NE(World->GetGameState<AFrameworkTestGameState>(), nullptr);
	EXPECT_EQ(Cast<AGameMode>(World->GetAuthGameMode())->GetMatchState(), MatchState::InProgress);
	EXPECT_NE(Cast<AFrameworkTestHUD>(Controller->GetHUD()), nullptr);
	EXPECT_EQ(Controller->GetHUD()->GetOwner(), Controller);
	EXPECT_EQ(Controller->GetLocalPlayer(), GEngine->GetFirstGamePlayer());
	// The match gave the player the default pawn.
	EXPECT_NE(Cast<ADefaultPawn>(Controller->GetPawn()), nullptr);
	EXPECT_EQ(UGameplayStatics::GetPlayerPawn(World, 0), Controller->GetPawn());
	EXPECT_EQ(UGameplayStatics::GetPlayerCameraManager(World, 0), Controller->PlayerCameraManager);
	// There is one player, so index 1 is past the end and gives null.
	EXPECT_EQ(UGameplayStatics::GetPlayerController(World, 1), nullptr);

	TMap<FString, AActor*> ByName;
	for (FActorIterator It(World); It; ++It) ByName.Add(It->GetName(), *It);
	ADirectionalLight* Sun = Cast<ADirectionalLight>(ByName.FindRef(TEXT("TheSun")));
	ASSERT_NE(Sun, nullptr);
	// The manifest's three numbers are pitch, yaw and roll, the order FRotator takes, so the sun
	// points 31 degrees downwards.
	EXPECT_TRUE(Near(Sun->GetActorRotation(), FRotator(-31, 0, 0)));
	EXPECT_NEAR(Sun->GetLightComponent()->Intensity, 3.141f, 1e-6f);
	EXPECT_TRUE(Cast<UDirectionalLightComponent>(Sun->GetLightComponent()) != nullptr);
	EXPECT_EQ(Cast<ASkyLight>(ByName.FindRef(TEXT("TheSkyLight")))->GetLightComponent()->Intensity, 2.0f);
	AExponentialHeightFog* Fog = Cast<AExponentialHeightFog>(ByName.FindRef(TEXT("TheFog")));
	ASSERT_NE(Fog, nullptr);
	EXPECT_EQ(Fog->GetComponent()->FogDensity, 0.05f);
	EXPECT_FALSE(Fog->GetComponent()->bVisible);
	EXPECT_NE(ByName.FindRef(TEXT("TheSkySphere")), nullptr);
	// Find is null only when the name has no entry, so the unknown class left no actor behind at
	// all.
	EXPECT_EQ(ByName.Find(TEXT("Nothing")), nullptr);
}

TEST_F(GameFrameworkTest, OpenLevelIsRecordedAndTravelsOnTheNextFrame)
{
	// The old level's objects are freed by the travel: only weak pointers may look at them afterwards.
	TWeakObjectPtr<AActor> OldSun;
	for (FActorIterator It(World); It; ++It)
	{
		if (It->GetName() == FString(TEXT("TheSun"))) OldSun = *It;
	}
	const TWeakObjectPtr<UWorld> OldWorld(World);
	// Through the console command of the game mode's exec function.
	Controller->ConsoleCommand(TEXT("Travel scene=\"h\" -ShowRoomMode"));
	// The request is recorded at the call, while the world stays the same until the next tick.
	// Code of the old level that asked for the travel can therefore finish before its objects are
	// freed.
	ASSERT_EQ(FEngineRecord::Get().LevelOpens.Num(), 1);
	EXPECT_EQ(FEngineRecord::Get().LevelOpens[0].LevelName, FString(TEXT("/Game/Maps/TestLevel")));
	EXPECT_EQ(FEngineRecord::Get().LevelOpens[0].Options, FString(TEXT("scene=\"h\" -ShowRoomMode")));
	EXPECT_EQ(GEngine->GetGameWorld(), World);

	// Cleared so that entry 0 is the first thing logged by the new level.
	PlayLog().Reset();
	GEngine->Tick(0.1f);
	// From here on World and Controller point at freed objects; the new world has to be fetched
	// from GEngine.
	EXPECT_FALSE(OldWorld.IsValid());
	EXPECT_FALSE(OldSun.IsValid());
	EXPECT_TRUE(GEngine->GetGameWorld()->HasBegunPlay());
	ASSERT_GT(PlayLog().Num(), 0);
	// The options were passed without a leading question mark; the travel puts one in front of
	// them.
	EXPECT_EQ(PlayLog()[0], FString(TEXT("InitGame TestLevel ?scene=\"h\" -ShowRoomMode")));
}

TEST_F(GameFrameworkTest, OptionsParseLikeURLOptions)
{
	struct FCase
	{
		const TCHAR* Options;
		const TCHAR* Key;
		bool bHas;
		const TCHAR* Value;
		int32 IntValue;
	};
	// Keys match in any case but only as a whole, so scenes is not scene. A value runs up to the
	// next question mark and keeps later equals signs, spaces and quotes.
	const FCase Cases[] = {
		{TEXT("?scene=a.zel?Count=7"), TEXT("count"), true, TEXT("7"), 7},
		{TEXT("?scene=a.zel?Count=7"), TEXT("scene"), true, TEXT("a.zel"), 0},
		{TEXT("?Listen?Name=Player"), TEXT("Listen"), true, TEXT(""), 3},
		{TEXT("?scene=\"a b.zel\" -VR"), TEXT("scene"), true, TEXT("\"a b.zel\" -VR"), 0},
		{TEXT("?Key=a=b"), TEXT("Key"), true, TEXT("a=b"), 0},
		{TEXT("?scenes=1"), TEXT("scene"), false, TEXT(""), 3},
		{TEXT(""), TEXT("scene"), false, TEXT(""), 3},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Options));
		EXPECT_EQ(UGameplayStatics::HasOption(Case.Options, Case.Key), Case.bHas);
		EXPECT_EQ(UGameplayStatics::ParseOption(Case.Options, Case.Key), FString(Case.Value));
		// With a default of 3, a missing key or an empty value gives 3, while text that is not a
		// number gives 0.
		EXPECT_EQ(UGameplayStatics::GetIntOption(Case.Options, Case.Key, 3), Case.IntValue);
	}
	const FURL URL(TEXT("/Game/Maps/TestLevel?scene=a.zel??Count=7"));
	EXPECT_EQ(URL.Map, FString(TEXT("/Game/Maps/TestLevel")));
	// The doubled question mark stands for an empty option, which is dropped when the options are
	// joined again.
	EXPECT_EQ(URL.OptionsString(), FString(TEXT("?scene=a.zel?Count=7")));
}

TEST_F(GameFrameworkTest, KeysReachActionBindingsAndJustReleasedLastsForTheFrame)
{
	// Keys are handed in between frames and reach the bindings in the next tick.
	Controller->InputKey(EKeys::Escape, IE_Pressed);
	GEngine->Tick(0.1f);
	Controller->InputKey(EKeys::Escape, IE_Released);
	GEngine->Tick(0.1f);
	EXPECT_TRUE(Controller->WasInputKeyJustReleased(EKeys::Escape));
	GEngine->Tick(0.1f);
	// The release belonged to the frame before; a tick without new input ends it.
	EXPECT_FALSE(Controller->WasInputKeyJustReleased(EKeys::Escape));
	Controller->InputKey(EKeys::BackSpace, IE_Pressed);
	GEngine->Tick(0.1f);
	// The filter drops the entries of the level's load. Back appears twice because Escape and
	// BackSpace are both mapped to it.
	EXPECT_EQ(PlayLog().FilterByPredicate([](const FString& Entry) { return Entry == TEXT("Back") || Entry == TEXT("Escape released"); }),
		TArray<FString>({TEXT("Back"), TEXT("Escape released"), TEXT("Back")}));

	// Removing the mappings of a key leaves the action without it.
	Controller->PlayerInput->ActionMappings.RemoveAll([](const FInputActionKeyMapping& Mapping) { return Mapping.Key == EKeys::Escape; });
	// False rebuilds the key lookup from the edited list of mappings and keeps the removal. True,
	// further down, brings the project's two mappings back.
	Controller->PlayerInput->ForceRebuildingKeyMaps(false);
	PlayLog().Reset();
	Controller->InputKey(EKeys::Escape, IE_Pressed);
	GEngine->Tick(0.1f);
	EXPECT_EQ(PlayLog().Num(), 0);
	Controller->PlayerInput->ForceRebuildingKeyMaps(true);
	EXPECT_EQ(Controller->PlayerInput->ActionMappings.Num(), 2);
}

TEST_F(GameFrameworkTest, ConsoleCommandsRunExecFunctionsThenTheEngines)
{
	Controller->ConsoleCommand(TEXT("SetMode 9"));
	EXPECT_EQ(PlayLog().Last(), FString(TEXT("SetMode 9")));
	// Read first, so the test works from either state.
	const bool bWasFullscreen = GEngine->GameViewport->IsFullscreen();
	Controller->ConsoleCommand(TEXT("FULLSCREEN"));
	EXPECT_EQ(GEngine->GameViewport->IsFullscreen(), !bWasFullscreen);
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
	Controller->ConsoleCommand(TEXT("Quit"));
	EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
	// Commands are recorded as typed, whether an exec function or the engine itself carries them
	// out.
	EXPECT_EQ(FEngineRecord::Get().ConsoleCommands, TArray<FString>({TEXT("SetMode 9"), TEXT("FULLSCREEN"), TEXT("Quit")}));
	EXPECT_EQ(FEngineRecord::Get().FullscreenChanges, TArray<bool>({!bWasFullscreen}));
}

TEST_F(GameFrameworkTest, CameraFadesAreRecordedAndRunOnTheWorldClock)
{
	APlayerCameraManager* Camera = UGameplayStatics::GetPlayerCameraManager(World, 0);
	Camera->StartCameraFade(1.0f, 0.0f, 0.2f, FLinearColor::Black, false, false);
	ASSERT_EQ(FEngineRecord::Get().CameraFades.Num(), 1);
	EXPECT_EQ(FEngineRecord::Get().CameraFades[0].Duration, 0.2f);
	EXPECT_EQ(Camera->FadeAmount, 1.0f);
	GEngine->Tick(0.1f);
	// Half of the 0.2 seconds has passed: 1 + (0 - 1) * 0.1 / 0.2 = 0.5.
	EXPECT_NEAR(Camera->FadeAmount, 0.5f, 1e-5f);
	GEngine->Tick(0.1f);
	EXPECT_NEAR(Camera->FadeAmount, 0.0f, 1e-5f);
	// The last argument of the fade asked not to hold its final amount, so fading switches itself
	// off when the time is up.
	EXPECT_FALSE(Camera->bEnableFading);
}

TEST_F(GameFrameworkTest, ScreenPositionsDeprojectThroughThePlayersView)
{
	APawn* Pawn = Controller->GetPawn();
	Pawn->SetActorLocation(FVector(0, 0, 100));
	// A yaw of 90 looks along +Y, which puts the right of the view at -X.
	Controller->SetControlRotation(FRotator(0, 90, 0));
	// A tick of no length lets the camera take up the pawn's new place and turn while the clock
	// stands still.
	GEngine->Tick(0.0f);
	FVector Origin, Direction;
	// The view is 1920 by 1080, so (960, 540) is its centre and gives the direction of the view
	// itself.
	ASSERT_TRUE(UGameplayStatics::DeprojectScreenToWorld(Controller, FVector2D(960, 540), Origin, Direction));
	EXPECT_TRUE(Near(Origin, FVector(0, 0, 100)));
	EXPECT_TRUE(Near(Direction, FVector(0, 1, 0)));
	// The right edge of a 90 degree view is 45 degrees to the right.
	ASSERT_TRUE(UGameplayStatics::DeprojectScreenToWorld(Controller, FVector2D(1920, 540), Origin, Direction));
	// Equal parts of ahead (+Y) and right (-X), each 1 / sqrt(2) = 0.7071.
	EXPECT_TRUE(Near(Direction, FVector(-0.7071f, 0.7071f, 0)));

	// HUD hit boxes of the last frame.
	EXPECT_NE(Controller->GetHUD()->GetHitBoxAtCoordinates(FVector2D(10, 10), true), nullptr);
	EXPECT_EQ(Controller->GetHUD()->GetHitBoxAtCoordinates(FVector2D(110, 10), true), nullptr);
}

// Objects marked while the level runs are freed between frames without a
// level change: once the engine's interval of game time has passed, or at
// once when enough of them wait.
TEST_F(GameFrameworkTest, TheEngineCollectsOnItsOwnAfterItsIntervalOrPastACountOfMarkedObjects)
{
	// Clears away what the load left marked, so the cases below count only their own actors.
	GEngine->Tick(0.0f);
	CollectGarbage();
	const struct
	{
		const char* Case;
		int32 Actors;
		int32 MaxPending;
		float FirstTick;
		// Past zero: the objects outlive the first tick and this one frees them.
		float SecondTick;
	} Cases[] = {
		{"the interval passes on the second tick", 1, 1000, 30.0f, 31.2f},
		{"the count is reached at once", 3, 3, 0.0f, 0.0f},
	};
	for (const auto& Case : Cases)
	{
		// The ticks of 30 and 31.2 seconds add up to 61.2, just past this interval, while the
		// first alone falls short. In the second case no time passes, so only the count can set
		// off a collection.
		GEngine->TimeBetweenPurgingPendingKillObjects = 61.1f;
		GEngine->MaxPendingKillObjects = Case.MaxPending;
		std::vector<TWeakObjectPtr<AActor>> Gone;
		for (int32 Index = 0; Index < Case.Actors; ++Index)
		{
			AActor* Actor = World->SpawnActor<AActor>();
			Gone.emplace_back(Actor);
			Actor->Destroy();
		}
		const auto Freed = [&Gone] {
			for (const TWeakObjectPtr<AActor>& Actor : Gone)
			{
				// With true, an actor that is merely marked still counts as valid, so false means
				// that it has really been freed.
				if (Actor.IsValid(true)) return false;
			}
			return true;
		};
		const int32 Before = GetGarbageCollectionCount();
		GEngine->Tick(Case.FirstTick);
		// A SecondTick of zero means that the first tick must already free them: 3 marked actors
		// meet the limit of 3.
		if (Case.SecondTick > 0.0f)
		{
			EXPECT_FALSE(Freed()) << Case.Case;
			GEngine->Tick(Case.SecondTick);
		}
		EXPECT_TRUE(Freed()) << Case.Case;
		// One collection for the whole case, however many actors were waiting.
		EXPECT_EQ(GetGarbageCollectionCount(), Before + 1) << Case.Case;
		// Nothing waits: the next frame collects nothing more.
		GEngine->Tick(0.0f);
		EXPECT_EQ(GetGarbageCollectionCount(), Before + 1) << Case.Case;
	}
}

// Whatever a caller hands the input, a key, stick or mouse axis holds only
// what such a device could give, so no pawn moves or turns by more.
TEST(PlayerInputValues, StayWithinWhatTheDeviceCouldGive)
{
	// Close to the largest float. The mouse cases feed it twice, and an unbounded sum would
	// overflow to infinity.
	constexpr float Huge = 3.4e38f;
	const float Infinity = std::numeric_limits<float>::infinity();
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	constexpr float KeyBound = UPlayerInput::MaxKeyAxisValue;
	constexpr float MouseBound = UPlayerInput::MaxMouseAxisValue;
	// A value past the range is held at the bound of its own sign. NaN has no nearest bound and
	// becomes 0.
	const struct
	{
		const char* Name;
		FKey Key;
		float Value;
		float Held;
	} Cases[] = {
		{"KeyHuge", EKeys::W, Huge, KeyBound},
		{"KeyMinusHuge", EKeys::W, -Huge, -KeyBound},
		{"KeyInfinite", EKeys::W, Infinity, KeyBound},
		{"KeyNotANumber", EKeys::W, NaN, 0.0f},
		{"KeyWithinItsRange", EKeys::W, -0.25f, -0.25f},
		{"StickInfinite", EKeys::Gamepad_RightX, -Infinity, -KeyBound},
		{"MouseHuge", EKeys::MouseX, Huge, MouseBound},
		{"MouseMinusInfinite", EKeys::MouseY, -Infinity, -MouseBound},
		{"MouseNotANumber", EKeys::MouseX, NaN, 0.0f},
		{"MouseWithinItsRange", EKeys::MouseY, 80.0f, 80.0f},
		{"WheelHuge", EKeys::MouseWheelAxis, Huge, MouseBound},
	};
	for (const auto& Case : Cases)
	{
		UPlayerInput* Input = NewObject<UPlayerInput>(GetTransientPackage());
		Input->InputAxis(Case.Key, Case.Value);
		// A mouse's movement adds up over the frame, and stays bound.
		if (Case.Key == EKeys::MouseX || Case.Key == EKeys::MouseY || Case.Key == EKeys::MouseWheelAxis) Input->InputAxis(Case.Key, Case.Value);
		Input->ProcessInputStack({}, 1.0f / 60.0f, false);
		// The mouse case of 80 is fed twice in one frame and reads 160, still within the mouse
		// bound. A case already at its bound reads the same after the second time.
		const float Expected = Case.Key == EKeys::MouseY && Case.Value == 80.0f ? 160.0f : Case.Held;
		EXPECT_EQ(Input->GetKeyValue(Case.Key), Expected) << Case.Name;
	}
	UPlayerInput* Input = NewObject<UPlayerInput>(GetTransientPackage());
	Input->InputKey(EKeys::SpaceBar, IE_Pressed, NaN);
	EXPECT_EQ(Input->GetKeyValue(EKeys::SpaceBar), 0.0f) << "a press by an amount that is not a number";
	// One coordinate that is not a number is enough to refuse the touch; the next line shows the
	// same finger accepted at a finite place.
	EXPECT_FALSE(Input->InputTouch(0, ETouchType::Began, FVector2D(NaN, 10.0f))) << "a touch that is nowhere";
	EXPECT_TRUE(Input->InputTouch(0, ETouchType::Began, FVector2D(5.0f, 10.0f)));
	CollectGarbage();
}
}
