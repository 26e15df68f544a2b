/*
 * Checks what the node actions do when a click reaches them: opening links, showing panels,
 * playing sounds, driving timelines, applying scene states and running other actions. The tests
 * call the propagation methods directly instead of going through the interaction handler, and
 * begin play only where the action prepares or starts something then. Effects are read from the
 * launched addresses, the engine's sound record, the audio device, the viewport's widgets and the
 * game state. Some of these outlive a single test, so the fixtures clear them at set-up or
 * tear-down.
 */
#include "CaseNames.h"
#include "Blueprint/UserWidget.h"
#include "GUI/QuarelItem.h"
#include "GUI/QuarelList.h"
#include "GUI/QuarelMessageBox.h"
#include "GUI/QuarelOptions.h"
#include "HAL/PlatformProcess.h"
#include "InteractionWorld.h"
#include "QuarelActionMessageBoxComponent.h"
#include "QuarelActionMultiActionComponent.h"
#include "QuarelActionPlayAnimationComponent.h"
#include "QuarelActionPlaySequenceComponent.h"
#include "QuarelActionSceneStateComponent.h"
#include "QuarelActionSceneStateListComponent.h"
#include "QuarelActionSoundComponent.h"
#include "QuarelActionStopAnimationComponent.h"
#include "QuarelActionURLComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelSceneState.h"
#include "QuarelSoundComponent.h"
#include "Sound/AudioDevice.h"
#include "Sound/SoundWave.h"
#include "SoundFiles.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

namespace
{
class NodeActions : public InteractionWorld
{
protected:
	// Actions mostly go on Node while the highlight checks read Child, which shows that a mode
	// reaches the nodes below.
	AQuarelTransformNode* Node = Spawn();
	AQuarelTransformNode* Child = Spawn(Node);

	void SetUp() override
	{
		InteractionWorld::SetUp();
		// The list belongs to the process, so addresses launched by an earlier test would spoil
		// the counts.
		FPlatformProcess::GetLaunchedURLs().Empty();
	}

	// A begin followed at once by an end, both on the action's own channel. Only the answer to the
	// end is returned, since that call completes the click.
	FInteractionPropagationResponse ClickAction(UQuarelActionComponent* Action)
	{
		Action->PropagateBeginInteraction(FInteractionPropagationParamaters(), Action->GetChannel());
		return Action->PropagateEndInteraction(FInteractionPropagationParamaters(), Action->GetChannel());
	}

	// A scene state that marks its application in the game state's sun strength.
	AQuarelSceneState* AddState(const TCHAR* Name, const TCHAR* Guid, const TCHAR* Group, float Mark)
	{
		AQuarelSceneState* State = World->SpawnActor<AQuarelSceneState>();
		State->timelineName = Name;
		State->stateGuid = Guid;
		State->groupGuid = Group;
		State->gameState = GameState;
		State->applyRenderingInfo = true;
		State->renderInfo.SunStrength = Mark;
		// Evaluated before the Add below, so the first state added is the initial one and later
		// ones are not. The order of the calls also gives the states their indices.
		State->isInitial = GameState->scenestates.Num() == 0;
		GameState->scenestates.Add(State);
		return State;
	}
	float AppliedMark() const { return GameState->RenderInfo.SunStrength; }

	AQuarelAnimationManager* AddSequence(const TCHAR* Name, const TCHAR* Guid)
	{
		AQuarelAnimationManager* Sequence = World->SpawnActor<AQuarelAnimationManager>();
		Sequence->timelineName = Name;
		Sequence->sequenceGuid = Guid;
		Sequence->firstFrame = 0;
		Sequence->lastFrame = 10;
		// Sequence actions find their target by GUID or name among these, so a sequence has to be
		// listed here to be played.
		GameState->sequences.Add(Sequence);
		return Sequence;
	}
};

struct FURLCase
{
	const char* Address;
	bool bLaunched;
};

void PrintTo(const FURLCase& Case, std::ostream* Out)
{
	*Out << '"' << Case.Address << '"';
}

class LinkAction : public NodeActions, public ::testing::WithParamInterface<FURLCase>
{
};

TEST_P(LinkAction, LaunchesOnlyWebAddressesWithAHostAndAnswersTheSameEitherWay)
{
	UQuarelActionURLComponent* Link = GiveAction<UQuarelActionURLComponent>(Node);
	Link->URL = UTF8_TO_TCHAR(GetParam().Address);
	// Answer and highlight are checked for launched and refused addresses alike, so a refusal may
	// differ in nothing but the missing launch.
	const FInteractionPropagationResponse Answer = ClickAction(Link);
	EXPECT_TRUE(Answer.bHandled);
	EXPECT_FALSE(Answer.bHold);
	EXPECT_EQ(Answer.RespondingNode, nullptr);
	EXPECT_EQ(HighlightOf(Child), 4);
	ASSERT_EQ(FPlatformProcess::GetLaunchedURLs().Num(), GetParam().bLaunched ? 1 : 0);
	if (GetParam().bLaunched)
	{
		EXPECT_TRUE(FPlatformProcess::GetLaunchedURLs()[0].Equals(Link->URL));
	}
}

INSTANTIATE_TEST_SUITE_P(Addresses, LinkAction,
	::testing::Values(FURLCase{"http://example.com", true}, FURLCase{"HTTPS://Example.com:8080/a?b=c#d", true}, FURLCase{"", false},
		FURLCase{"file:///etc/passwd", false}, FURLCase{"javascript:alert(1)", false}, FURLCase{"/usr/bin/xterm", false}, FURLCase{"http://", false},
		FURLCase{"http:///etc/passwd", false}, FURLCase{"https://exa mple.com", false}, FURLCase{"https://example.com\n--flag", false},
		FURLCase{"ftp://example.com", false}, FURLCase{" http://example.com", false}),
	[](const ::testing::TestParamInfo<FURLCase>& Info) { return QuarelCaseName(Info.param.Address); });

struct FShapeCase
{
	const char* Name;
	// A function instead of the class itself; the test calls it at the moment it creates the
	// action.
	UClass* (*Class)();
	// The hold flag and the responding node go together: an action's answer carries both or
	// neither.
	bool bHoldAndNode;
	int32 Passive;
};

void PrintTo(const FShapeCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

class AnswerShapes : public NodeActions, public ::testing::WithParamInterface<FShapeCase>
{
};

TEST_P(AnswerShapes, EveryCallAnswersInTheActionsShapeWithActiveThenPassiveModes)
{
	UQuarelActionComponent* Action = NewObject<UQuarelActionComponent>(GameState, GetParam().Class());
	Node->SetInteractionComponent(Action, Action->GetChannel());
	const FInteractionPropagationParamaters Request;
	TArray<FInteractionPropagationResponse> Answers;
	// The overlap is nested inside the interaction, so both begins have run when 57 is read and
	// both ends when the passive mode is read. The answers are collected and compared afterwards,
	// since all four must have the same shape.
	Answers.Add(Action->PropagateBeginInteraction(Request, Action->GetChannel()));
	Answers.Add(Action->PropagateBeginOverlap(Request));
	EXPECT_EQ(HighlightOf(Child), 57);
	Answers.Add(Action->PropagateEndOverlap(Request));
	Answers.Add(Action->PropagateEndInteraction(Request, Action->GetChannel()));
	EXPECT_EQ(HighlightOf(Child), GetParam().Passive);
	for (const FInteractionPropagationResponse& Answer : Answers)
	{
		EXPECT_TRUE(Answer.bHandled);
		EXPECT_EQ(Answer.bHold, GetParam().bHoldAndNode);
		EXPECT_EQ(Answer.RespondingNode, GetParam().bHoldAndNode ? Node : nullptr);
		EXPECT_EQ(Answer.RespondingAction, Action);
	}
}

// Link and scene-state list answer without hold or node. The list alone rests at 5, the others at
// 4.
INSTANTIATE_TEST_SUITE_P(Actions, AnswerShapes,
	::testing::Values(FShapeCase{"link", &UQuarelActionURLComponent::StaticClass, false, 4},
		FShapeCase{"message box", &UQuarelActionMessageBoxComponent::StaticClass, true, 4},
		FShapeCase{"sound", &UQuarelActionSoundComponent::StaticClass, true, 4},
		FShapeCase{"play animation", &UQuarelActionPlayAnimationComponent::StaticClass, true, 4},
		FShapeCase{"stop animation", &UQuarelActionStopAnimationComponent::StaticClass, true, 4},
		FShapeCase{"play sequence", &UQuarelActionPlaySequenceComponent::StaticClass, true, 4},
		FShapeCase{"scene state", &UQuarelActionSceneStateComponent::StaticClass, true, 4},
		FShapeCase{"scene-state list", &UQuarelActionSceneStateListComponent::StaticClass, false, 5},
		FShapeCase{"multi-action", &UQuarelActionMultiActionComponent::StaticClass, true, 4}),
	FQuarelNamedCase());

int32 CountViewportWidgets(UWorld* World)
{
	return StandIn::GetViewportWidgets(World).Num();
}

TEST_F(NodeActions, MessageBoxMakesItsPanelOnceAndShowsItOnlyWhenNotShown)
{
	UQuarelActionMessageBoxComponent* Message = GiveAction<UQuarelActionMessageBoxComponent>(Node);
	// A second box on another node shows that a panel belongs to its component and is not shared.
	UQuarelActionMessageBoxComponent* Other = GiveAction<UQuarelActionMessageBoxComponent>(Child);
	Message->MessageTitle = TEXT("Pump");
	Message->MessageText = TEXT("Rated 3 kW.");
	// The panel is made here and takes over title and text, so both are set before.
	World->BeginPlay();
	ASSERT_NE(Message->MBoxWidget, nullptr);
	EXPECT_NE(Message->MBoxWidget, Other->MBoxWidget);
	EXPECT_NE(Message->MBoxWidget->GetClass(), UQuarelMessageBox::StaticClass()) << "the content blueprint's class";
	EXPECT_TRUE(Message->MBoxWidget->Title.Equals(TEXT("Pump")));
	EXPECT_TRUE(Message->MBoxWidget->Text.Equals(TEXT("Rated 3 kW.")));
	EXPECT_FALSE(Message->MBoxWidget->IsInViewport());
	ClickAction(Message);
	// The second click finds the panel on screen and must not add it again, hence the single
	// widget in the count below.
	ClickAction(Message);
	EXPECT_TRUE(Message->MBoxWidget->IsInViewport());
	EXPECT_EQ(CountViewportWidgets(World), 1);
}

TEST_F(NodeActions, SoundPlaysOnceAtStartWhenAskedAndOncePerCompletedClick)
{
	UQuarelActionSoundComponent* Sound = GiveAction<UQuarelActionSoundComponent>(Node);
	Sound->SetFileName(SoundFiles::Write(TEXT("action_click.wav"), SoundFiles::MakeWave(1, 16, 22050, 2048)));
	// This adds one sound as play begins. A begin alone adds none, its end makes two, and the full
	// click after it three.
	Sound->bStartActive = true;
	World->BeginPlay();
	EXPECT_EQ(FEngineRecord::Get().Sounds.Num(), 1);
	Sound->PropagateBeginInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel1);
	EXPECT_EQ(FEngineRecord::Get().Sounds.Num(), 1);
	Sound->PropagateEndInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel1);
	ClickAction(Sound);
	EXPECT_EQ(FEngineRecord::Get().Sounds.Num(), 3);
}

// Sounds heard through SDL's disk audio driver, which writes what the
// device plays into a file: the device's format, so that the samples of a
// file in that format come out unchanged.
struct FHeardCase
{
	const char* Name;
	const TCHAR* File;
	TArray<uint8> (*Make)();
};

// Both files use the device's own channel count and sample rate. With others the samples would be
// converted on the way and the exact search for them would fail.
const FHeardCase HeardCases[] = {
	{"Wave", TEXT("heard.wav"), [] { return SoundFiles::MakeWave(FAudioDevice::NumChannels, 16, FAudioDevice::SampleRate, 19200); }},
	{"OggVorbis", TEXT("heard.ogg"), [] { return SoundFiles::MakeOggVorbis(FAudioDevice::NumChannels, FAudioDevice::SampleRate, 4800); }},
};

class SoundActionHeard : public NodeActions, public ::testing::WithParamInterface<FHeardCase>
{
protected:
	void TearDown() override
	{
		// The device is closed while its driver settings still stand. The variables belong to the
		// process, so without the unsetenv calls a later test would open the same driver and file.
		FAudioDevice::Get().Shutdown();
		unsetenv("SDL_AUDIODRIVER");
		unsetenv("SDL_DISKAUDIOFILE");
		unsetenv("SDL_DISKAUDIODELAY");
		NodeActions::TearDown();
	}

	// The next sound opens the device with this driver (and disk file).
	void UseDriver(const char* Driver, const std::string& File = std::string())
	{
		// An open device keeps its driver, so it is closed first and the variables take effect
		// when the next sound opens it. This has to be called before the click.
		FAudioDevice::Get().Shutdown();
		setenv("SDL_AUDIODRIVER", Driver, 1);
		setenv("SDL_DISKAUDIOFILE", File.c_str(), 1);
		// A buffer a millisecond: the test waits for much less than the sound lasts.
		setenv("SDL_DISKAUDIODELAY", "1", 1);
	}
};

INSTANTIATE_TEST_SUITE_P(Files, SoundActionHeard, ::testing::ValuesIn(HeardCases),
	[](const ::testing::TestParamInfo<FHeardCase>& Info) { return std::string(Info.param.Name); });

TEST_P(SoundActionHeard, AClickWritesTheDecodedSamplesOfItsFile)
{
	// Writing an empty file yields the path that the driver is to fill.
	const std::string Output = TCHAR_TO_UTF8(*SoundFiles::Write(FString(GetParam().Name) + TEXT(".raw"), TArray<uint8>()));
	UseDriver("disk", Output);
	UQuarelActionSoundComponent* Sound = GiveAction<UQuarelActionSoundComponent>(Node);
	Sound->SetFileName(SoundFiles::Write(GetParam().File, GetParam().Make()));
	const USoundWave* Wave = Sound->GetSoundComponent()->sw;
	ASSERT_GT(Wave->RawPCMDataSize, 0);
	// A copy of the samples as decoded from the file, taken before the click; the search below
	// looks for exactly these bytes.
	const std::vector<uint8> Decoded(Wave->RawPCMData, Wave->RawPCMData + Wave->RawPCMDataSize);
	ClickAction(Sound);
	ASSERT_EQ(FAudioDevice::Get().GetNumPlaying(), 1) << TCHAR_TO_UTF8(*FAudioDevice::Get().Describe());
	// Polls every 10 ms, at most 1000 times or about ten seconds, and stops as soon as playback
	// has ended.
	for (int32 Wait = 0; Wait < 1000 && FAudioDevice::Get().GetNumPlaying() > 0; ++Wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_EQ(FAudioDevice::Get().GetNumPlaying(), 0) << "still playing after 10 s";
	// The driver's name is part of the check: a sound heard through another driver would leave the
	// output file empty.
	EXPECT_NE(FAudioDevice::Get().Describe().Find(TEXT("1 heard through SDL audio (disk)")), INDEX_NONE) << *FAudioDevice::Get().Describe();
	// Closing the device ends the writing, so the file is complete when it is read below.
	FAudioDevice::Get().Shutdown();

	std::ifstream In(Output, std::ios::binary);
	const std::vector<uint8> Written((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
	// Looks for the decoded samples as one unbroken run. The device may write silence first, so
	// the place where the run starts is not fixed.
	const auto Found = std::search(Written.begin(), Written.end(), Decoded.begin(), Decoded.end());
	ASSERT_NE(Found, Written.end()) << Decoded.size() << " decoded bytes not among the " << Written.size() << " written";
	// Before and after it, silence: the sound played once.
	EXPECT_TRUE(std::all_of(Written.begin(), Found, [](uint8 Byte) { return Byte == 0; }));
	// A second playback would show up here as bytes other than zero after the run.
	EXPECT_TRUE(std::all_of(Found + Decoded.size(), Written.end(), [](uint8 Byte) { return Byte == 0; }));
}

// A plain test on a parameterised fixture: it runs once, not once for each file, and must not call
// GetParam.
TEST_F(SoundActionHeard, TwoClicksInARowPlayTwoOverlappingPlaybacks)
{
	UseDriver("disk", TCHAR_TO_UTF8(*SoundFiles::Write(TEXT("overlap.raw"), TArray<uint8>())));
	// The disk driver at its own pace this time: a second of sound lasts about a second.
	unsetenv("SDL_DISKAUDIODELAY");
	UQuarelActionSoundComponent* Sound = GiveAction<UQuarelActionSoundComponent>(Node);
	Sound->SetFileName(SoundFiles::Write(TEXT("second.wav"), SoundFiles::MakeWave(1, 16, 22050, 44100)));
	ClickAction(Sound);
	// Comes while the first sound still plays, so it needs a playback of its own instead of
	// restarting the first. The count is read at once, before either can end.
	ClickAction(Sound);
	EXPECT_EQ(FAudioDevice::Get().GetNumPlaying(), 2);
	EXPECT_NE(FAudioDevice::Get().Describe().Find(TEXT("2 asked for, 2 heard")), INDEX_NONE) << *FAudioDevice::Get().Describe();
}

TEST_F(SoundActionHeard, WithoutADeviceTheClickIsRecordedAndTheSummarySaysWhy)
{
	// SDL has no driver of this name, so opening the device fails. The click must still reach the
	// engine's record although nothing plays.
	UseDriver("no-such-driver");
	UQuarelActionSoundComponent* Sound = GiveAction<UQuarelActionSoundComponent>(Node);
	Sound->SetFileName(SoundFiles::Write(TEXT("unheard.wav"), SoundFiles::MakeWave(1, 16, 22050, 2048)));
	const int32 Before = FEngineRecord::Get().Sounds.Num();
	ClickAction(Sound);
	EXPECT_EQ(FEngineRecord::Get().Sounds.Num(), Before + 1);
	EXPECT_EQ(FAudioDevice::Get().GetNumPlaying(), 0);
	const FString Line = FAudioDevice::Get().Describe();
	EXPECT_TRUE(Line.StartsWith(TEXT("Sounds: "))) << *Line;
	EXPECT_NE(Line.Find(TEXT("none heard: no audio device")), INDEX_NONE) << *Line;
}

TEST_F(NodeActions, PlaySequenceTogglesItsSequenceFoundByGuidThenByNameInAnyCase)
{
	AQuarelAnimationManager* Door = AddSequence(TEXT("Door"), TEXT("AB-CD"));
	AQuarelAnimationManager* Lid = AddSequence(TEXT("Lid"), TEXT("EF-01"));
	UQuarelActionPlaySequenceComponent* ByGuid = GiveAction<UQuarelActionPlaySequenceComponent>(Node);
	// The GUID differs in case and the name points at the other sequence, so Door moving while Lid
	// stays still shows that a matching GUID wins over the name.
	ByGuid->SequenceGUID = TEXT("ab-cd");
	ByGuid->SequenceName = TEXT("Lid");
	UQuarelActionPlaySequenceComponent* ByName = GiveAction<UQuarelActionPlaySequenceComponent>(Child);
	// An unmatched GUID falls back to the name (the reader puts the GUID there when the name is empty).
	ByName->SequenceGUID = TEXT("no-such");
	ByName->SequenceName = TEXT("LID");
	ClickAction(ByGuid);
	EXPECT_TRUE(Door->IsPlaying());
	EXPECT_FALSE(Lid->IsPlaying());
	ClickAction(ByGuid);
	EXPECT_FALSE(Door->IsPlaying());
	// Completed clicks alternate: play, stop, play.
	ClickAction(ByGuid);
	EXPECT_TRUE(Door->IsPlaying());
	ClickAction(ByName);
	EXPECT_TRUE(Lid->IsPlaying());
}

TEST_F(NodeActions, TwoStartActiveSequenceActionsToggleTheirSequenceTwice)
{
	AQuarelAnimationManager* Door = AddSequence(TEXT("Door"), TEXT(""));
	for (AQuarelTransformNode* On : {Node, Child})
	{
		UQuarelActionPlaySequenceComponent* Action = GiveAction<UQuarelActionPlaySequenceComponent>(On);
		Action->SequenceName = TEXT("door");
		Action->bStartActive = true;
	}
	// Both actions toggle as play begins: one starts Door and the other stops it again, so an even
	// number of them leaves it still.
	World->BeginPlay();
	EXPECT_FALSE(Door->IsPlaying());
}

TEST_F(NodeActions, PlayAndStopAnimationDriveTheMainTimeline)
{
	AQuarelAnimationManager* Main = World->SpawnActor<AQuarelAnimationManager>();
	Main->firstFrame = 0;
	Main->lastFrame = 100;
	UQuarelActionPlayAnimationComponent* Play = GiveAction<UQuarelActionPlayAnimationComponent>(Node);
	Play->StartFrame = 20;
	Play->EndFrame = 40;
	UQuarelActionStopAnimationComponent* Stop = GiveAction<UQuarelActionStopAnimationComponent>(Child);
	// Without a main timeline only the highlight changes.
	EXPECT_TRUE(ClickAction(Play).bHandled);
	// From here on the actions have a timeline to drive. Play hands over its own range, frames 20
	// to 40 out of 0 to 100, and sets it looping.
	GameState->theMainAnimationManager = Main;
	ClickAction(Play);
	EXPECT_TRUE(Main->IsPlaying());
	EXPECT_TRUE(Main->loop);
	EXPECT_EQ(Main->playStart, 20);
	EXPECT_EQ(Main->playEnd, 40);
	ClickAction(Stop);
	EXPECT_FALSE(Main->IsPlaying());
}

struct FStateCase
{
	const char* Name;
	bool bByIndex;
	// A position in the game state's list, where 0 is the initial state. It plays no part in the
	// cases that choose by GUID or name.
	int32 Index;
	const TCHAR* Guid;
	const TCHAR* StateName;
	// Sun strength of the state applied (0: none), and the current position after.
	float Applied;
	// Moves only when the choice is by index; a state chosen by GUID or name is applied but leaves
	// this at 0.
	int32 Current;
};

void PrintTo(const FStateCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

class SceneStateChoice : public NodeActions, public ::testing::WithParamInterface<FStateCase>
{
};

TEST_P(SceneStateChoice, AppliesTheStateChosenByIndexGuidOrName)
{
	const FStateCase& Case = GetParam();
	AddState(TEXT("Initial"), TEXT("00-00"), TEXT(""), 10.0f);
	AddState(TEXT("Open"), TEXT("AA-11"), TEXT(""), 11.0f);
	AddState(TEXT("Closed"), TEXT("BB-22"), TEXT(""), 12.0f);
	// The marks are 10, 11 and 12, so a 0 still here after the click means that no state was
	// applied.
	GameState->RenderInfo.SunStrength = 0.0f;
	UQuarelActionSceneStateComponent* Action = GiveAction<UQuarelActionSceneStateComponent>(Node);
	Action->SetByIndex(Case.bByIndex);
	Action->SetIndex(Case.Index);
	Action->SetGUID(Case.Guid);
	Action->SetName(Case.StateName);
	ClickAction(Action);
	EXPECT_EQ(AppliedMark(), Case.Applied);
	EXPECT_EQ(GameState->CurrentSceneState, Case.Current);
}

// There are three states, so index 3 is the first one outside the list. A matching GUID beats the
// name: bb-22 gives 12 although the name asks for Open. The unmatched CC-33 ends the search,
// unlike in the play-sequence action, which goes on to the name.
INSTANTIATE_TEST_SUITE_P(Choices, SceneStateChoice,
	::testing::Values(FStateCase{"file index 0 is the first after the initial", true, 1, TEXT(""), TEXT(""), 11.0f, 1},
		FStateCase{"index out of range", true, 3, TEXT(""), TEXT(""), 0.0f, 0},
		FStateCase{"guid in any case", false, 0, TEXT("bb-22"), TEXT("Open"), 12.0f, 0},
		FStateCase{"zero guid uses the name", false, 0, TEXT("00000000-0000-0000-0000-000000000000"), TEXT("OPEN"), 11.0f, 0},
		FStateCase{"unmatched guid skips the name", false, 0, TEXT("CC-33"), TEXT("Open"), 0.0f, 0},
		FStateCase{"nothing to choose by", false, 0, TEXT(""), TEXT(""), 0.0f, 0}),
	FQuarelNamedCase());

TEST_F(NodeActions, SceneStateListGroupsListedStatesOnceInFirstOccurrenceOrder)
{
	GameState->SceneStateGroups.Add(TEXT("g-light"), TEXT("Lighting"));
	GameState->SceneStateGroups.Add(TEXT("g-door"), TEXT("Doors"));
	AddState(TEXT("Initial"), TEXT("0"), TEXT("g-light"), 1.0f);
	AddState(TEXT("Night"), TEXT("1"), TEXT("g-light"), 2.0f);
	AddState(TEXT("Open"), TEXT("2"), TEXT("g-door"), 3.0f);
	AddState(TEXT("Day"), TEXT("3"), TEXT("g-light"), 4.0f);
	AddState(TEXT("Unlisted"), TEXT("4"), TEXT("g-other"), 5.0f);
	UQuarelActionSceneStateListComponent* List = GiveAction<UQuarelActionSceneStateListComponent>(Node);
	// Night appears twice in different case and counts once, and Nowhere matches no state and is
	// dropped, which leaves three entries. They follow the game state's order, so Night comes
	// before Day although day is named first here.
	List->scenestateindeces = {TEXT("day"), TEXT("Open"), TEXT("Night"), TEXT("night"), TEXT("Nowhere")};
	World->BeginPlay();
	ASSERT_NE(List->OptionsWidget, nullptr);
	const TArray<UQuarelItemList*>& Groups = List->OptionsWidget->GetGroups();
	// The third group, g-other, gets no list because its only state is not among those asked for.
	ASSERT_EQ(Groups.Num(), 2);
	EXPECT_TRUE(Groups[0]->ListName.Equals(TEXT("Lighting")));
	EXPECT_TRUE(Groups[1]->ListName.Equals(TEXT("Doors")));
	ASSERT_EQ(Groups[0]->GetItems().Num(), 2);
	EXPECT_TRUE(Groups[0]->GetItems()[0]->ItemText.Equals(TEXT("Night")));
	EXPECT_TRUE(Groups[0]->GetItems()[1]->ItemText.Equals(TEXT("Day")));
	EXPECT_EQ(List->GetItems().Num(), 3);

	ClickAction(List);
	// The panel is already shown, so this click must not add a second widget.
	ClickAction(List);
	EXPECT_EQ(CountViewportWidgets(World), 1);
	// A click on an entry applies its state; the current position stays.
	UQuarelItem* Open = Groups[1]->GetItems()[0];
	EXPECT_NE(Open->GetObjectButton(), nullptr);
	// Goes through the item's own button handler, so the link from the item back to its action is
	// tested as well.
	Open->ObjectButtonClicked();
	EXPECT_EQ(AppliedMark(), 3.0f);
	EXPECT_EQ(GameState->CurrentSceneState, 0);
	// A null item is ignored, and the mark that Open left stays.
	List->OnItemClicked(nullptr);
	EXPECT_EQ(AppliedMark(), 3.0f);
}

struct FMultiCase
{
	const char* Name;
	UQuarelActionMultiActionComponent::TriggeringMode Mode;
	int32 SubActions;
	int32 Clicks;
	// The sub-actions run, click after click.
	std::vector<int32> Expected;
};

void PrintTo(const FMultiCase& Case, std::ostream* Out)
{
	*Out << Case.Name;
}

class MultiAction : public NodeActions, public ::testing::WithParamInterface<FMultiCase>
{
};

TEST_P(MultiAction, AdoptsItsSubActionsAndEndsThoseItsModePicksWithoutBeginningThem)
{
	const FMultiCase& Case = GetParam();
	UQuarelActionMultiActionComponent* Multi = GiveAction<UQuarelActionMultiActionComponent>(Node);
	Multi->SetTriggeringMode(Case.Mode);
	TArray<UCountingAction*> Subs;
	for (int32 Index = 0; Index < Case.SubActions; ++Index)
	{
		// Made with the game state as outer and not installed on any node, so the owner checked
		// below has to come from the multi-action adopting them as play begins.
		Subs.Add(NewObject<UCountingAction>(GameState));
		Multi->actions.Add(Subs.Last());
	}
	World->BeginPlay();
	for (UCountingAction* Sub : Subs)
	{
		EXPECT_EQ(Sub->GetOwner(), Node);
		EXPECT_TRUE(Sub->IsRegistered());
		// Registering on a node that plays runs the sub-action's own start of play.
		EXPECT_TRUE(Sub->HasBegunPlay());
	}
	std::vector<int32> Order;
	for (int32 Click = 0; Click < Case.Clicks; ++Click)
	{
		// Comparing the end counts before and after one click tells which sub-actions it ran. They
		// are noted by index, so the order of the runs within a single click is not seen.
		TArray<int32> Before;
		for (UCountingAction* Sub : Subs) Before.Add(Sub->Ends);
		Multi->PropagateBeginInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel1);
		Multi->PropagateEndInteraction(FInteractionPropagationParamaters(), TriggerChannel::Channel1);
		for (int32 Index = 0; Index < Subs.Num(); ++Index)
		{
			if (Subs[Index]->Ends > Before[Index]) Order.push_back(Index);
		}
	}
	// The multi-action received a begin with each click, yet passes none of them on.
	for (UCountingAction* Sub : Subs) EXPECT_EQ(Sub->Begins, 0);
	EXPECT_EQ(Order, Case.Expected);
	EXPECT_GE(Multi->currentIndex, 0);
	// With no sub-actions the bound becomes 1, which leaves 0 as the only index allowed.
	EXPECT_LT(Multi->currentIndex, FMath::Max(Case.SubActions, 1));
}

using M = UQuarelActionMultiActionComponent;
// Swing turns round at the ends without repeating them: three sub-actions give 0, 1, 2, 1, 0, 1.
// Loop goes from 2 straight back to 0. Run all notes both sub-actions for each click, so two
// clicks give 0, 1, 0, 1.
INSTANTIATE_TEST_SUITE_P(Modes, MultiAction,
	::testing::Values(FMultiCase{"swing with one stays at it", M::SWING, 1, 3, {0, 0, 0}}, FMultiCase{"swing with two", M::SWING, 2, 4, {0, 1, 0, 1}},
		FMultiCase{"swing with three", M::SWING, 3, 6, {0, 1, 2, 1, 0, 1}}, FMultiCase{"loop", M::LOOP, 3, 4, {0, 1, 2, 0}},
		FMultiCase{"run all", M::RUNALL, 2, 2, {0, 1, 0, 1}}, FMultiCase{"zero runs nothing", M::ZERO, 2, 2, {}},
		FMultiCase{"no sub-actions", M::RUNALL, 0, 2, {}}),
	FQuarelNamedCase());
}
