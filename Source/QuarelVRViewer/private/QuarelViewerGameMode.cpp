#include "QuarelViewerGameMode.h"

#include "World/Engine.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Pawn.h"
#include "HeadMountedDisplayFunctionLibrary.h"
#include "IHeadMountedDisplay.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Networking/QuarelLinkAddress.h"
#include "Networking/QuarelNetworkActor.h"
#include "QuarelController.h"
#include "QuarelHUD.h"
#include "QuarelProtobufReader.h"
#include "QuarelViewerGameState.h"
#include "World/World.h"

#include <arpa/inet.h>

DEFINE_UCLASS(AQuarelViewerGameMode)
DEFINE_UFUNCTION_EXEC(AQuarelViewerGameMode, NavigationMode)

namespace
{
// The live-link server of a desktop host that does not name itself.
const TCHAR* const LocalLinkAddress = TEXT("127.0.0.1");
constexpr int32 LocalLinkPort = 8888;

// Device kinds of the engine's head-mounted display, by their numbers.
constexpr int32 HMDTypeWithSensors = 0;
constexpr int32 HMDTypeRoomScale = 3;
constexpr int32 HMDTypePhone = 5;

bool IsAsciiLetterOrDigit(TCHAR Char)
{
	return (Char >= TEXT('A') && Char <= TEXT('Z')) || (Char >= TEXT('a') && Char <= TEXT('z')) || (Char >= TEXT('0') && Char <= TEXT('9'));
}

int32 HeadMountedDisplayType()
{
	return GEngine && GEngine->HMDDevice.IsValid() ? GEngine->HMDDevice->GetHMDDeviceType() : INDEX_NONE;
}

// Room-scale VR needs a room-scale headset, or one that tracks with at
// least two sensors; any other headset (or none) gives the seated mode.
ENavigationMode VRModeOfHeadset()
{
	const int32 Type = HeadMountedDisplayType();
	if (Type == HMDTypeRoomScale) return ENavigationMode::eVR;
	if (Type == HMDTypeWithSensors && UHeadMountedDisplayFunctionLibrary::GetNumOfTrackingSensors() >= 2) return ENavigationMode::eVR;
	return ENavigationMode::eVRFPS;
}

// The live-link switch as a word of its own ("-link" or "/link" at the
// start of the text or after a blank), followed by its value: the text
// up to the next blank, or a double-quoted text. The bare word, so the
// value of -link=host:port still begins with its "=".
// The link's value as it is read: without "=" and blanks.
FString WithoutSeparators(FString Value)
{
	Value.ReplaceInline(TEXT("="), TEXT(""));
	Value.ReplaceInline(TEXT(" "), TEXT(""));
	return Value;
}

bool FindLinkValue(const FString& CommandLine, FString& OutValue)
{
	static const FString Word(TEXT("link"));
	// Looked for outside quoted values (a scene path may hold the word), read from the text itself.
	const FString Outside = AQuarelViewerGameMode::WithoutQuotedValues(CommandLine);
	for (int32 At = Outside.Find(Word); At != INDEX_NONE; At = Outside.Find(Word, ESearchCase::IgnoreCase, ESearchDir::FromStart, At + 1))
	{
		const bool bMarked = At >= 1 && (Outside[At - 1] == TEXT('-') || Outside[At - 1] == TEXT('/'));
		const bool bWordStart = bMarked && (At == 1 || Outside[At - 2] == TEXT(' '));
		if (!bWordStart) continue;
		// After "=", a value the launcher quoted for its blanks (-link="host: 5000") is read whole.
		const FString Rest = CommandLine.Mid(At + Word.Len());
		const bool bQuoted = Rest.StartsWith(TEXT("=\""));
		if (!bQuoted) return FParse::Value(*CommandLine.Mid(At), *Word, OutValue, true);
		int32 Close = INDEX_NONE;
		const FString Quoted = Rest.Mid(2);
		OutValue = Quoted.FindChar(TEXT('"'), Close) ? Quoted.Left(Close) : Quoted;
		return true;
	}
	return false;
}
}

AQuarelViewerGameMode::AQuarelViewerGameMode()
{
	GameStateClass = AQuarelViewerGameState::StaticClass();
	PlayerControllerClass = AQuarelController::StaticClass();
	HUDClass = AQuarelHUD::StaticClass();
}

void AQuarelViewerGameMode::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
}

void AQuarelViewerGameMode::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
	const FString OptionsScene = GetFileName(Options);
	const FString CommandLine(FCommandLine::Get());
	if (!OptionsScene.IsEmpty())
	{
		SceneFilePath = IsPlaceholderScene(OptionsScene) ? FString() : OptionsScene;
	}
	else if (!FParse::Value(*CommandLine, TEXT("scene="), SceneFilePath, true))
	{
		SceneFilePath.Empty();
	}
	// The switch comes from where the scene came from: options that name a
	// scene never consult the command line. A quoted path is one value,
	// whatever words it holds.
	StartNavigationMode = GetNavigationType(WithoutQuotedValues(OptionsScene.IsEmpty() ? CommandLine : Options));
	if (FParse::Param(*WithoutQuotedValues(Options), TEXT("ShowRoomMode"))) bShowRoomMode = true;
	Super::InitGame(MapName, Options, ErrorMessage);
}

void AQuarelViewerGameMode::StartPlay()
{
	if (!SceneFilePath.IsEmpty())
	{
		// The reader builds the whole scene synchronously in its constructor.
		QuarelProtobufReader Reader(SceneFilePath, GetWorld(), Cast<AGameState>(GameState));
	}
	Super::StartPlay();
	SetupViewerMode();
	if (AQuarelViewerGameState* ViewerState = Cast<AQuarelViewerGameState>(GameState))
	{
		ViewerState->ApplyRenderInfo(ViewerState->RenderInfo);
	}

	FString Host;
	int32 Port = 0;
	if (!GetLinkInfo(FCommandLine::Get(), Host, Port)) return;
	NetworkActor = GetWorld() ? GetWorld()->SpawnActor<AQuarelNetworkActor>() : nullptr;
	if (!NetworkActor) return;
	bool bStart = true;
	const FString Problem = DescribeLinkProblem(FCommandLine::Get(), bStart);
	if (!Problem.IsEmpty()) QuarelLinkAddress::Report(Problem);
	if (!bStart) return;
	if (!Host.IsEmpty())
		NetworkActor->SetupNetwork(Host, Port);
	else
		NetworkActor->SetupNetworkServer(GetLinkBindAddress(FCommandLine::Get()), LocalLinkPort);
}

void AQuarelViewerGameMode::NavigationMode(FString NewMode)
{
	const ENavigationMode Mode = GetNavigationType(FString(TEXT("-")) + NewMode);
	AQuarelController* Controller = GetWorld() ? Cast<AQuarelController>(GetWorld()->GetFirstPlayerController()) : nullptr;
	if (!Controller) return;
	FVector Location = FVector::ZeroVector;
	FQuat Rotation = FQuat::Identity;
	if (APawn* Pawn = Controller->GetPawn())
	{
		if (USceneComponent* Root = Pawn->GetRootComponent())
		{
			Location = Root->GetComponentLocation();
			Rotation = Root->GetComponentQuat();
		}
	}
	Controller->SetNavigationType(Mode, Location, Rotation);
}

FString AQuarelViewerGameMode::GetFileName(FString Options)
{
	static const FString Key(TEXT("scene="));
	int32 At = Options.Find(Key, ESearchCase::CaseSensitive);
	while (At > 0 && IsAsciiLetterOrDigit(Options[At - 1]))
	{
		At = Options.Find(Key, ESearchCase::CaseSensitive, ESearchDir::FromStart, At + 1);
	}
	if (At == INDEX_NONE) return FString();
	const FString Value = Options.Mid(At + Key.Len());
	if (Value.IsEmpty()) return FString();
	const TCHAR Quote = Value[0];
	if (Quote == TEXT('"') || Quote == TEXT('\''))
	{
		int32 Close = INDEX_NONE;
		const FString Quoted = Value.Mid(1);
		return Quoted.FindChar(Quote, Close) ? Quoted.Left(Close) : Quoted;
	}
	int32 Blank = INDEX_NONE;
	return Value.FindChar(TEXT(' '), Blank) ? Value.Left(Blank) : Value;
}

FString AQuarelViewerGameMode::WithoutQuotedValues(const FString& Text)
{
	FString Out;
	Out.Reserve(Text.Len());
	for (int32 At = 0; At < Text.Len(); ++At)
	{
		const TCHAR Char = Text[At];
		const bool bOpensValue = (Char == TEXT('"') || Char == TEXT('\'')) && At > 0 && Text[At - 1] == TEXT('=');
		if (!bOpensValue)
		{
			Out.AppendChar(Char);
			continue;
		}
		// An unclosed quote runs to the end, as the scene path's does.
		int32 Close = At + 1;
		while (Close < Text.Len() && Text[Close] != Char) ++Close;
		for (int32 Blank = At; Blank <= Close && Blank < Text.Len(); ++Blank) Out.AppendChar(TEXT(' '));
		At = Close;
	}
	return Out;
}

ENavigationMode AQuarelViewerGameMode::GetNavigationType(FString Text)
{
	struct FSwitch
	{
		const TCHAR* Word;
		ENavigationMode Mode;
	};
	static const FSwitch Switches[] = {
		{TEXT("VR"), ENavigationMode::eVR},
		{TEXT("Desktop"), ENavigationMode::eDesktop},
		{TEXT("Mobile"), ENavigationMode::eMobile},
		{TEXT("VRMobile"), ENavigationMode::eVRMobile},
		{TEXT("Mech"), ENavigationMode::eMechanical},
		{TEXT("Nav360"), ENavigationMode::e360},
		{TEXT("ARMech"), ENavigationMode::eARMech},
		// The showroom's switch for AR packages; without it they would open
		// in the scene file's own mode.
		{TEXT("ARMode"), ENavigationMode::eAR},
	};
	for (const FSwitch& Switch : Switches)
	{
		if (!FParse::Param(*Text, Switch.Word)) continue;
		return Switch.Mode == ENavigationMode::eVR ? VRModeOfHeadset() : Switch.Mode;
	}
	return ENavigationMode::eNone;
}

namespace
{
bool IsIPv6Address(const FString& Text)
{
	in6_addr Parsed;
	return ::inet_pton(AF_INET6, TCHAR_TO_UTF8(*Text), &Parsed) == 1;
}
}

FString AQuarelViewerGameMode::GetLinkBindAddress(FString CommandLine)
{
	FString Address;
	if (!FParse::Value(*CommandLine, TEXT("LiveLinkBind="), Address) || Address.IsEmpty()) return LocalLinkAddress;
	return Address;
}

bool AQuarelViewerGameMode::GetLinkInfo(FString CommandLine, FString& Host, int32& Port)
{
	FString Value;
	if (!FindLinkValue(CommandLine, Value)) return false;
	Value = WithoutSeparators(Value);
	int32 Colon = INDEX_NONE;
	if (Value.FindChar(TEXT(':'), Colon))
	{
		Port = FCString::Atoi(*Value.Mid(Colon + 1));
		Host = Value.Left(Colon);
	}
	return true;
}

FString AQuarelViewerGameMode::DescribeLinkProblem(FString CommandLine, bool& bOutStart)
{
	bOutStart = true;
	FString Value;
	if (!FindLinkValue(CommandLine, Value)) return FString();
	Value = WithoutSeparators(Value);
	if (Value.IsEmpty()) return FString();
	const FString Written = FString(TEXT("-link=")) + Value;
	const FString Server = FString::Printf(TEXT("listening on %s:%d instead"), *GetLinkBindAddress(CommandLine), LocalLinkPort);
	const FString NotStarted = TEXT("; the live link is not started");
	int32 Colon = INDEX_NONE;
	if (!Value.FindChar(TEXT(':'), Colon)) return Written + TEXT(" names no port (host:port); ") + Server;
	int32 LastColon = INDEX_NONE;
	Value.FindLastChar(TEXT(':'), LastColon);
	if (Value[0] == TEXT('[') || Value.Contains(TEXT("::")) || (LastColon != Colon && IsIPv6Address(Value.Left(LastColon))))
	{
		// Cut at its first colon, an IPv6 address would name another host and port.
		bOutStart = false;
		return Written + TEXT(": IPv6 addresses are not taken (an IPv4 address or a host name, then :port)") + NotStarted;
	}
	if (LastColon != Colon)
	{
		bOutStart = false;
		return Written + TEXT(": malformed (a host, then one colon and its port)") + NotStarted;
	}
	if (Colon == 0) return Written + TEXT(" names no host; ") + Server;
	// The port is the whole rest of the text: "5000abc" is no port 5000.
	const FString PortText = Value.Mid(Colon + 1);
	bool bDigits = !PortText.IsEmpty();
	for (int32 Index = 0; Index < PortText.Len(); ++Index) bDigits = bDigits && PortText[Index] >= TEXT('0') && PortText[Index] <= TEXT('9');
	bOutStart = false;
	if (!bDigits) return Written + FString::Printf(TEXT(": port \"%s\" is malformed (digits only, 1 to 65535)"), *PortText) + NotStarted;
	const int32 Port = PortText.Len() <= 5 ? FCString::Atoi(*PortText) : 0;
	if (Port < 1 || Port > 65535) return Written + FString::Printf(TEXT(": port %s cannot be connected to (1 to 65535)"), *PortText) + NotStarted;
	// What can never be an address is not tried again and again.
	FString Problem;
	if (QuarelLinkAddress::IsNeverAnAddress(Value.Left(Colon), Problem)) return Written + TEXT(": ") + Problem + NotStarted;
	bOutStart = true;
	return FString();
}

void AQuarelViewerGameMode::SetupViewerMode()
{
	AQuarelViewerGameState* ViewerState = Cast<AQuarelViewerGameState>(GameState);
	if (StartNavigationMode == ENavigationMode::eNone && ViewerState) StartNavigationMode = ViewerState->DefaultNavigationMode;

	AQuarelController* Controller = GetWorld() ? Cast<AQuarelController>(GetWorld()->GetFirstPlayerController()) : nullptr;
	if (!Controller) return;
	AQuarelHUD* HUD = Cast<AQuarelHUD>(Controller->GetHUD());
	if (!HUD) return;

	// A phone headset is not used by any of the viewer's modes.
	if (HeadMountedDisplayType() == HMDTypePhone) GEngine->ShutdownHMD();
	HUD->SetupViewerWidgets();
	if (bShowRoomMode)
	{
		// The showroom screen runs with the plain pawn.
		HUD->ShowShowRoom();
		StartNavigationMode = ENavigationMode::eNone;
	}

	const FVector Position = ViewerState ? ViewerState->StartingPosition : FVector::ZeroVector;
	const FVector Direction = ViewerState ? ViewerState->StartingDirection : FVector(1.0f, 0.0f, 0.0f);
	Controller->SetNavigationType(StartNavigationMode, Position, Direction.ToOrientationRotator().Quaternion());
}
