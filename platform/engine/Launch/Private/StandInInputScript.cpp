#include "StandInInputScript.h"

#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "Misc/FileHelper.h"
#include "World/World.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

bool FStandInInputScript::LoadFromFile(const FString& Path, FString& OutError)
{
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *Path))
	{
		OutError = FString::Printf(TEXT("cannot read the input script %ls"), *Path);
		return false;
	}
	return LoadFromString(Text, OutError);
}

bool FStandInInputScript::LoadFromString(const FString& Text, FString& OutError)
{
	Events.Reset();
	std::istringstream Lines(std::string(TCHAR_TO_UTF8(*Text)));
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
