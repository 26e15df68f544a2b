/*
 * Turns C++ spellings into engine names, finds the functions behind events and holds one event
 * observer for the whole process.
 */
#include "UObject/FunctionCall.h"
#include "UObject/ObjectMacros.h"

FName StandIn::ClassNameFromCppName(const TCHAR* CppName)
{
	const FString Name(CppName);
	// AActor gives Actor, while Apple stays whole because its second letter is lower case.
	const bool bPrefixed = Name.Len() > 1 && (Name[0] == TEXT('A') || Name[0] == TEXT('U')) && FChar::IsUpper(Name[1]);
	return FName(bPrefixed ? Name.Mid(1) : Name);
}

FName StandIn::FunctionNameFromQualified(const TCHAR* QualifiedName)
{
	FString Name(QualifiedName);
	// &UDoor::Open gives Open; searching from the end drops nested scopes as well.
	const int32 Scope = Name.Find(TEXT("::"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Scope != INDEX_NONE) Name = Name.Mid(Scope + 2);
	Name.ReplaceInline(TEXT("&"), TEXT(""));
	Name.TrimStartAndEndInline();
	return FName(Name);
}

UFunction* StandIn::FindEventFunction(const UObject* Object, FName Name)
{
	if (!Object) return nullptr;
	// A function with the plain name wins over its _Implementation variant.
	if (UFunction* Function = Object->FindFunction(Name)) return Function;
	return Object->FindFunction(FName(Name.ToString() + TEXT("_Implementation")));
}

namespace
{
StandIn::FEventObserver GEventObserver = nullptr;
}

void StandIn::SetEventObserver(FEventObserver Observer)
{
	GEventObserver = Observer;
}

StandIn::FEventObserver StandIn::GetEventObserver()
{
	return GEventObserver;
}

FString StandIn::DescribeObject(const UObject* Object)
{
	return Object ? Object->GetName() : FString(TEXT("None"));
}
