#pragma once

// The viewer's entry into its own logic, once per level start: which scene
// file is loaded, in which navigation mode the user starts, whether the
// showroom opens and whether a live link to the desktop host is set up.
// The choices come from the level options (what LoadLevel passed) or, when
// those name no scene, from the process command line.

#include "CoreMinimal.h"
#include "GameFramework/GameMode.h"
#include "QuarelViewerEnums.h"

class AQuarelNetworkActor;

UCLASS(config = Game)
class AQuarelViewerGameMode : public AGameMode
{
	GENERATED_BODY(AQuarelViewerGameMode, AGameMode)

public:
	// Names the viewer's game state, player controller and HUD classes.
	AQuarelViewerGameMode();

	virtual void Tick(float DeltaSeconds) override;
	virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) override;
	// Scene load, the engine's start of play, navigation mode, render
	// settings, live link - in this order.
	virtual void StartPlay() override;

	// Console command "NavigationMode <word>": the word of a switch without its dash.
	UFUNCTION(Exec)
	void NavigationMode(FString NewMode);

	const FString& GetSceneFilePath() const { return SceneFilePath; }
	ENavigationMode GetStartNavigationMode() const { return StartNavigationMode; }
	bool IsShowRoomMode() const { return bShowRoomMode; }
	AQuarelNetworkActor* GetNetworkActor() const { return NetworkActor; }

	// The value of "scene=" (case-sensitive, not glued to a preceding letter
	// or digit) in level options: quoted with " or ', else up to a blank.
	static FString GetFileName(FString Options);
	// The scene "h" that the HUD's back action names: it only keeps the
	// command line's scene out, and the showroom starts without a scene.
	static bool IsPlaceholderScene(const FString& Path) { return Path == TEXT("h"); }
	// The first navigation switch found, in the fixed order of the words.
	static ENavigationMode GetNavigationType(FString Text);
	// Text with every quoted value (a quote right after "=", up to the same
	// quote or the end) blanked out, each character where it was: switches
	// are looked for only outside them, so a scene path's words are never
	// switches.
	static FString WithoutQuotedValues(const FString& Text);
	// The live-link switch: false without one. A value "host:port" (blanks
	// and "=" removed) fills Host and Port; without a colon Host stays empty.
	static bool GetLinkInfo(FString CommandLine, FString& Host, int32& Port);
	// One line for a link value that cannot work as it is written (no port,
	// no host, an IPv6 address, a port a client cannot connect to), saying
	// what the viewer does instead; empty for a usable one. bOutStart tells
	// whether the link is still started (as a server without host or port).
	static FString DescribeLinkProblem(FString CommandLine, bool& bOutStart);
	// The live-link server's address: "127.0.0.1" (loopback peers only)
	// unless -LiveLinkBind=<IPv4> names another, which takes any peer.
	static FString GetLinkBindAddress(FString CommandLine);

protected:
	UPROPERTY()
	AQuarelNetworkActor* NetworkActor = nullptr;

private:
	void SetupViewerMode();

	FString SceneFilePath;
	ENavigationMode StartNavigationMode = ENavigationMode::eNone;
	bool bShowRoomMode = false;
};
