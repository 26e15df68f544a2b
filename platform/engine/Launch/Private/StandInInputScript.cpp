/*
 * Plays player input from a text script in which each event is tied to a frame number. Loading
 * checks that a file is text, parses it line by line and leaves the events sorted by frame with
 * the cursor at the start; lines that do not fit are reported and left out. Apply then sends one
 * frame's events to the first player's input or its viewport and moves the cursor past them,
 * relying on that sort order.
 */
#include "StandInInputScript.h"

#include "GameFramework/GameViewportClient.h"
#include "GameFramework/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "HAL/RegularFile.h"
#include "World/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace
{
// Far more than any script a person or a tool writes.
constexpr int64 MaxScriptBytes = 64ll * 1024 * 1024;

const char* DescribeProblem(ERegularFileProblem Problem)
{
	switch (Problem)
	{
	case ERegularFileProblem::None:
		return "read";
	case ERegularFileProblem::Missing:
		return "no such file";
	case ERegularFileProblem::NotARegularFile:
		return "not a regular file";
	case ERegularFileProblem::Unreadable:
		return "cannot be read";
	case ERegularFileProblem::TooLarge:
		return "larger than 64 MiB";
	}
	return "cannot be read";
}

// A binary file read as a script would report every line of it as bad, and
// a few binary bytes within text would play what lies around them: text holds
// no control byte but tab, CR and LF, and is UTF-8 throughout.
FString DescribeNotText(const std::string& Bytes)
{
	for (size_t At = 0; At < Bytes.size(); ++At)
	{
		const unsigned char Byte = static_cast<unsigned char>(Bytes[At]);
		const bool bControl = (Byte < 0x20 && Byte != '\t' && Byte != '\r' && Byte != '\n') || Byte == 0x7F;
		if (bControl) return FString::Printf(TEXT("not text (control byte 0x%02X at byte %lld)"), Byte, static_cast<long long>(At));
		if (Byte < 0x80) continue;
		// A lead byte and its continuation bytes, shortest form, at most U+10FFFF, no surrogates.
		const size_t Length = Byte >= 0xC2 && Byte <= 0xDF ? 2 : Byte >= 0xE0 && Byte <= 0xEF ? 3 : Byte >= 0xF0 && Byte <= 0xF4 ? 4 : 0;
		// The length test comes first so that the loop below never reads past the end; a character
		// cut off there is refused.
		bool bValid = Length != 0 && At + Length <= Bytes.size();
		for (size_t Next = 1; bValid && Next < Length; ++Next) bValid = (static_cast<unsigned char>(Bytes[At + Next]) & 0xC0) == 0x80;
		if (bValid && Length > 2)
		{
			const unsigned char Second = static_cast<unsigned char>(Bytes[At + 1]);
			// The second byte settles what the lead byte leaves open: E0 80 and F0 80 would be
			// overlong forms, ED A0 a surrogate, and F4 90 lies above U+10FFFF.
			bValid = !(Byte == 0xE0 && Second < 0xA0) && !(Byte == 0xED && Second >= 0xA0) && !(Byte == 0xF0 && Second < 0x90) &&
				!(Byte == 0xF4 && Second >= 0x90);
		}
		if (!bValid) return FString::Printf(TEXT("not text (byte 0x%02X at byte %lld is not UTF-8)"), Byte, static_cast<long long>(At));
		// The loop adds the last step: a three-byte character at 10 sets At to 12, and the next
		// round starts at 13.
		At += Length - 1;
	}
	return FString();
}
}

bool FStandInInputScript::LoadFromFile(const FString& Path, FString& OutError)
{
	std::string Bytes;
	const ERegularFileProblem Problem = ReadRegularFile(TCHAR_TO_UTF8(*Path), MaxScriptBytes, Bytes);
	// Text stops at a NUL for the string types; what follows would be lost without a word.
	const char* Reason = Problem != ERegularFileProblem::None ? DescribeProblem(Problem)
		: Bytes.find('\0') != std::string::npos               ? "holds a NUL byte (not text)"
															  : nullptr;
	const FString Binary = Reason ? FString() : DescribeNotText(Bytes);
	if (Reason || !Binary.IsEmpty())
	{
		// A failed load also drops the events of an earlier one, so Apply then plays nothing.
		Events.Reset();
		Cursor = 0;
		OutError = FString::Printf(TEXT("Input script %s: %s"), *Path, Reason ? UTF8_TO_TCHAR(Reason) : *Binary);
		return false;
	}
	// The mark is valid UTF-8 and passes the test above, but left in place it would keep the first
	// line's frame number from being read.
	const size_t ByteOrderMark = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
	return LoadLines(Bytes.substr(ByteOrderMark), FString(TEXT("Input script ")) + Path + TEXT(", "), OutError);
}

bool FStandInInputScript::LoadFromString(const FString& Text, FString& OutError)
{
	return LoadLines(std::string(TCHAR_TO_UTF8(*Text)), FString(), OutError);
}

namespace
{
using FEvent = FStandInInputScript::FEvent;

bool ParseButton(const std::string& Name, const std::string& Direction, FEvent& Event)
{
	const FKey* Key = Name == "Left" ? &EKeys::LeftMouseButton
		: Name == "Right"            ? &EKeys::RightMouseButton
		: Name == "Middle"           ? &EKeys::MiddleMouseButton
									 : nullptr;
	if (!Key || (Direction != "Down" && Direction != "Up")) return false;
	Event.Button = *Key;
	Event.Value = Direction == "Down" ? 1.0f : 0.0f;
	return true;
}

// The rest of a line after its frame into Event; the expected form when it does not fit.
const TCHAR* ParseEvent(std::istringstream& Fields, FEvent& Event)
{
	std::string Word;
	Fields >> Word;
	std::string Rest;
	if (Word == "mouse")
	{
		Event.Kind = FEvent::EKind::Mouse;
		float X = 0.0f, Y = 0.0f;
		// Reading one more word must fail, so "mouse 10 20 30" is refused rather than cut short.
		const bool bRead = static_cast<bool>(Fields >> X >> Y) && std::isfinite(X) && std::isfinite(Y) && !(Fields >> Rest);
		Event.Position = FVector2D(X, Y);
		return bRead ? nullptr : TEXT("<frame> mouse <x> <y>");
	}
	if (Word == "button")
	{
		Event.Kind = FEvent::EKind::Button;
		std::string Name, Direction;
		const bool bRead = static_cast<bool>(Fields >> Name >> Direction) && ParseButton(Name, Direction, Event) && !(Fields >> Rest);
		return bRead ? nullptr : TEXT("<frame> button Left|Right|Middle Down|Up");
	}
	if (Word == "wheel")
	{
		Event.Kind = FEvent::EKind::Wheel;
		const bool bRead = static_cast<bool>(Fields >> Event.Value) && std::isfinite(Event.Value) && !(Fields >> Rest);
		return bRead ? nullptr : TEXT("<frame> wheel <notches>");
	}
	// Any other word is taken as a mapping's name, which Apply looks up only when it plays the
	// event. The word is empty when the line holds just a frame, and that is refused below.
	Event.Name = FName(FString(Word.c_str()));
	return !Word.empty() && (Fields >> Event.Value) && !(Fields >> Rest) ? nullptr : TEXT("<frame> <name> <value>");
}
}

// Returns true even when lines were refused: the caller learns of them from OutError, which is
// added to and not cleared here.
bool FStandInInputScript::LoadLines(const std::string& Text, const FString& LinePrefix, FString& OutError)
{
	Events.Reset();
	LinesPrefix = LinePrefix;
	Cursor = 0;
	std::istringstream Lines(Text);
	std::string Line;
	int32 Number = 0;
	while (std::getline(Lines, Line))
	{
		++Number;
		// Without a '#' find gives npos and the whole line stays. Number counts comment and blank
		// lines too, so messages match the file.
		Line = Line.substr(0, Line.find('#'));
		std::istringstream Fields(Line);
		long long Frame = 0;
		if (!(Fields >> Frame))
		{
			if (Line.find_first_not_of(" \t\r") != std::string::npos) OutError += FString::Printf(TEXT("%sline %d: no frame\n"), *LinePrefix, Number);
			continue;
		}
		FEvent Event;
		Event.Frame = Frame;
		Event.Line = Number;
		const TCHAR* Expected = Frame < 0 ? TEXT("<frame> <name> <value>") : ParseEvent(Fields, Event);
		if (Expected)
		{
			OutError += FString::Printf(TEXT("%sline %d: expected %s\n"), *LinePrefix, Number, Expected);
			continue;
		}
		Events.Add(Event);
	}
	// Lines keep their order within a frame.
	std::stable_sort(Events.begin(), Events.end(), [](const FEvent& A, const FEvent& B) { return A.Frame < B.Frame; });
	return true;
}

void FStandInInputScript::Apply(UWorld* World, int64 Frame)
{
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	UPlayerInput* Input = Player ? Player->PlayerInput : nullptr;
	// The cursor stays put without a player; a later call skips the events of the frames missed
	// instead of playing them late.
	if (!Input) return;
	ULocalPlayer* LocalPlayer = Player->GetLocalPlayer();
	UGameViewportClient* Viewport = LocalPlayer ? LocalPlayer->ViewportClient : nullptr;
	// Frames come in order, so the cursor only moves on; a frame before it
	// (a program that plays the script again) finds its place by halving.
	if (Cursor > 0 && Events[Cursor - 1].Frame >= Frame)
	{
		// With events at frames 1, 3, 3 and 7, Apply for frame 3 leaves Cursor at 3. A second call
		// for frame 3 goes back to index 1 and plays both events again.
		Cursor = static_cast<int32>(
			std::lower_bound(Events.begin(), Events.end(), Frame, [](const FEvent& Event, int64 At) { return Event.Frame < At; }) - Events.begin());
	}
	while (Cursor < Events.Num() && Events[Cursor].Frame < Frame) ++Cursor;
	for (; Cursor < Events.Num() && Events[Cursor].Frame == Frame; ++Cursor)
	{
		const FEvent& Event = Events[Cursor];
		if (Event.Kind != FEvent::EKind::Mapping)
		{
			if (!Viewport)
				std::fprintf(stderr, "%sline %d: no viewport for the mouse\n", TCHAR_TO_UTF8(*LinesPrefix), Event.Line);
			else if (Event.Kind == FEvent::EKind::Mouse)
				Viewport->MouseMove(Event.Position);
			else if (Event.Kind == FEvent::EKind::Button)
				Viewport->MouseButton(Event.Button, Event.Value != 0.0f);
			else
				Viewport->MouseWheel(Event.Value);
			continue;
		}
		// An action wins over an axis of the same name, and the first mapping found is the one
		// used, so an action with several keys gets one key event.
		const FInputActionKeyMapping* Action =
			Input->ActionMappings.FindByPredicate([&](const FInputActionKeyMapping& Mapping) { return Mapping.ActionName == Event.Name; });
		if (Action)
		{
			Input->InputKey(Action->Key, Event.Value != 0.0f ? IE_Pressed : IE_Released);
			continue;
		}
		// The value is divided by the mapping's scale, so that applying the scale gives the
		// script's number back: 1 with a scale of -2 is sent as -0.5. A scale of 0 counts as 1.
		const FInputAxisKeyMapping* Axis =
			Input->AxisMappings.FindByPredicate([&](const FInputAxisKeyMapping& Mapping) { return Mapping.AxisName == Event.Name; });
		if (Axis)
			Input->InputAxis(Axis->Key, Event.Value / (Axis->Scale != 0.0f ? Axis->Scale : 1.0f));
		else
			std::fprintf(stderr, "%sline %d: no mapping named %s\n", TCHAR_TO_UTF8(*LinesPrefix), Event.Line, TCHAR_TO_UTF8(*Event.Name.ToString()));
	}
}
