#include "StandInInputScript.h"

#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "HAL/RegularFile.h"
#include "World/World.h"

#include <algorithm>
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
	case ERegularFileProblem::None: return "read";
	case ERegularFileProblem::Missing: return "no such file";
	case ERegularFileProblem::NotARegularFile: return "not a regular file";
	case ERegularFileProblem::Unreadable: return "cannot be read";
	case ERegularFileProblem::TooLarge: return "larger than 64 MiB";
	}
	return "cannot be read";
}
}

bool FStandInInputScript::LoadFromFile(const FString& Path, FString& OutError)
{
	std::string Bytes;
	const ERegularFileProblem Problem = ReadRegularFile(TCHAR_TO_UTF8(*Path), MaxScriptBytes, Bytes);
	// Text stops at a NUL for the string types; what follows would be lost without a word.
	const char* Reason = Problem != ERegularFileProblem::None ? DescribeProblem(Problem)
						 : Bytes.find('\0') != std::string::npos ? "holds a NUL byte (not text)"
																  : nullptr;
	if (Reason)
	{
		Events.Reset();
		OutError = FString::Printf(TEXT("Input script %s: %s"), *Path, UTF8_TO_TCHAR(Reason));
		return false;
	}
	const size_t ByteOrderMark = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
	return LoadLines(Bytes.substr(ByteOrderMark), OutError);
}

bool FStandInInputScript::LoadFromString(const FString& Text, FString& OutError)
{
	return LoadLines(std::string(TCHAR_TO_UTF8(*Text)), OutError);
}

bool FStandInInputScript::LoadLines(const std::string& Text, FString& OutError)
{
	Events.Reset();
	std::istringstream Lines(Text);
	std::string Line;
	int32 Number = 0;
	while (std::getline(Lines, Line))
	{
		++Number;
		Line = Line.substr(0, Line.find('#'));
		std::istringstream Fields(Line);
		long long Frame = 0;
		std::string Name;
		float Value = 0.0f;
		std::string Rest;
		if (!(Fields >> Frame))
		{
			if (Line.find_first_not_of(" \t\r") != std::string::npos) OutError += FString::Printf(TEXT("line %d: no frame\n"), Number);
			continue;
		}
		if (Frame < 0 || !(Fields >> Name >> Value) || (Fields >> Rest))
		{
			OutError += FString::Printf(TEXT("line %d: expected <frame> <name> <value>\n"), Number);
			continue;
		}
		Events.Add(FEvent{Frame, FName(FString(Name.c_str())), Value});
	}
	// Lines keep their order within a frame.
	std::stable_sort(Events.begin(), Events.end(), [](const FEvent& A, const FEvent& B) { return A.Frame < B.Frame; });
	return true;
}

void FStandInInputScript::Apply(UWorld* World, int64 Frame)
{
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	UPlayerInput* Input = Player ? Player->PlayerInput : nullptr;
	if (!Input) return;
	for (const FEvent& Event : Events)
	{
		if (Event.Frame != Frame) continue;
		const FInputActionKeyMapping* Action =
			Input->ActionMappings.FindByPredicate([&](const FInputActionKeyMapping& Mapping) { return Mapping.ActionName == Event.Name; });
		if (Action)
		{
			Input->InputKey(Action->Key, Event.Value != 0.0f ? IE_Pressed : IE_Released);
			continue;
		}
		const FInputAxisKeyMapping* Axis =
			Input->AxisMappings.FindByPredicate([&](const FInputAxisKeyMapping& Mapping) { return Mapping.AxisName == Event.Name; });
		if (Axis) Input->InputAxis(Axis->Key, Event.Value / (Axis->Scale != 0.0f ? Axis->Scale : 1.0f));
		else std::fprintf(stderr, "Input script: no mapping named %s\n", TCHAR_TO_UTF8(*Event.Name.ToString()));
	}
}
