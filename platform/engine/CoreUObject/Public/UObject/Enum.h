#pragma once

// UEnum: a reflected enumeration, found by name in its package so that
// blueprints and reflected properties can refer to its values by name.
// Native enumerations register at start-up with DEFINE_UENUM in one source
// file of their module:
//
//   DEFINE_UENUM(ENavigationMode, true, {TEXT("eNone"), 0}, {TEXT("eDesktop"), 1}, ...)
//
// makes the object "/Script/<Module>.ENavigationMode" whose entries are the
// given ones (named "ENavigationMode::eNone" for a scoped enumeration) and a
// last entry "ENavigationMode_MAX", one above the largest value.

#include "UObject/ObjectMacros.h"
#include "Templates/Pair.h"

#include <initializer_list>

class UEnum : public UObject
{
	GENERATED_BODY(UEnum, UObject)

public:
	using FEntry = TPair<FName, int64>;

	// Entries in declaration order, the "_MAX" entry added last.
	void SetEnums(const TArray<FEntry>& InNames, bool bInScoped);

	int32 NumEnums() const { return Names.Num(); }
	FName GetNameByIndex(int32 Index) const;
	int64 GetValueByIndex(int32 Index) const;
	int32 GetIndexByName(FName Name) const;
	int32 GetIndexByValue(int64 Value) const;
	// The full name ("ENavigationMode::eVR") of a value; NAME_None when absent.
	FName GetNameByValue(int64 Value) const;
	// The name without the enumeration's scope ("eVR"); empty when absent.
	FString GetNameStringByValue(int64 Value) const;
	// Accepts the full and the short name; INDEX_NONE when neither is known.
	int64 GetValueByName(FName Name) const;

private:
	TArray<FEntry> Names;
	bool bScoped = false;
};

namespace StandIn
{
UEnum* RegisterNativeEnum(const TCHAR* EnumName, const TCHAR* ModuleName, bool bScoped, std::initializer_list<TPair<const TCHAR*, int64>> Entries);

struct FEnumAutoRegister
{
	FEnumAutoRegister(const TCHAR* EnumName, const TCHAR* ModuleName, bool bScoped, std::initializer_list<TPair<const TCHAR*, int64>> Entries)
	{
		RegisterNativeEnum(EnumName, ModuleName, bScoped, Entries);
	}
};
}

// The enumeration registered under that name in the package, or null.
UEnum* FindEnum(const TCHAR* PackageName, const TCHAR* EnumName);

#define DEFINE_UENUM(TEnum, bScoped, ...)                                                                                                            \
	static ::StandIn::FEnumAutoRegister STANDIN_CONCAT(EnumAutoRegister_, TEnum)(TEXT(#TEnum), TEXT(UE_MODULE_NAME), bScoped, {__VA_ARGS__});
