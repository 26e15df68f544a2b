/*
 * Checks that the game module's reflected types can be found at run time by name. The enumerations
 * are looked up in the script package and queried in both directions, by name and by value; the
 * package itself must be compiled in, list its delegate signatures and resolve a class by path. No
 * level is opened, so these tests rest on registration alone.
 */
#include "Modules/ModuleManager.h"
#include "QuarelQuickAccessButtonType.h"
#include "QuarelViewerEnums.h"
#include "QuarelViewerGameMode.h"
#include "UObject/CompiledInPackage.h"
#include "UObject/Enum.h"

#include <gtest/gtest.h>

namespace
{
const TCHAR* const ScriptPackage = TEXT("/Script/QuarelVRViewer");

// NumEntries counts the generated _MAX entry too, and Value and FullName are one sample pair that
// must map to each other.
struct FEnumCase
{
	const TCHAR* Name;
	int32 NumEntries;
	int64 Value;
	const TCHAR* FullName;
	const TCHAR* MaxName;
};
}

TEST(ModuleRegistration, EnumerationsAreFoundByNameWithTheirMaxEntry)
{
	const FEnumCase Cases[] = {
		{TEXT("ENavigationMode"), 12, static_cast<int64>(ENavigationMode::eARMech), TEXT("ENavigationMode::eARMech"),
			TEXT("ENavigationMode::ENavigationMode_MAX")},
		{TEXT("TriggerChannel"), 7, static_cast<int64>(TriggerChannel::Channel3), TEXT("TriggerChannel::Channel3"),
			TEXT("TriggerChannel::TriggerChannel_MAX")},
		{TEXT("EQuickAccessButtonType"), 5, static_cast<int64>(EQuickAccessButtonType::eScenes), TEXT("EQuickAccessButtonType::eScenes"),
			TEXT("EQuickAccessButtonType::EQuickAccessButtonType_MAX")},
	};
	for (const FEnumCase& Case : Cases)
	{
		UEnum* Enum = FindEnum(ScriptPackage, Case.Name);
		ASSERT_NE(Enum, nullptr) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Enum->NumEnums(), Case.NumEntries);
		EXPECT_EQ(Enum->GetNameByValue(Case.Value), FName(Case.FullName));
		EXPECT_EQ(Enum->GetValueByName(FName(Case.FullName)), Case.Value);
		// The _MAX entry comes last and is one above the entry before it. For TriggerChannel, with
		// 7 entries, it sits at index 6 and its value is that of index 5 plus one.
		EXPECT_EQ(Enum->GetNameByIndex(Case.NumEntries - 1), FName(Case.MaxName));
		EXPECT_EQ(Enum->GetValueByIndex(Case.NumEntries - 1), Enum->GetValueByIndex(Case.NumEntries - 2) + 1);
	}
	UEnum* Modes = FindEnum(ScriptPackage, TEXT("ENavigationMode"));
	// The string form drops the enumeration's prefix, and the lookup by name accepts such a short
	// name as well as the full one.
	EXPECT_EQ(Modes->GetNameStringByValue(static_cast<int64>(ENavigationMode::NUM_OF_CHANNELS)), FString(TEXT("NUM_OF_CHANNELS")));
	EXPECT_EQ(Modes->GetValueByName(TEXT("e360")), 9);
	EXPECT_EQ(Modes->GetValueByName(TEXT("eHoverboard")), INDEX_NONE);
	// The package is part of the lookup: the same name under another package finds nothing.
	EXPECT_EQ(FindEnum(TEXT("/Script/Engine"), TEXT("ENavigationMode")), nullptr);
}

TEST(ModuleRegistration, ThePackageIsCompiledInWithItsDelegateSignatures)
{
	UPackage* Package = FindPackage(nullptr, ScriptPackage);
	ASSERT_NE(Package, nullptr);
	EXPECT_TRUE(IsCompiledInPackage(Package));
	const TArray<FName> Expected = {TEXT("QuarelApplyRenderInfoDelegate__DelegateSignature"), TEXT("StartActionDelegate__DelegateSignature"),
		TEXT("EndActionDelegate__DelegateSignature"), TEXT("AnimationFinishedDelegate__DelegateSignature"), TEXT("ObjectClicked__DelegateSignature"),
		TEXT("VisibilityChangeDelegate__DelegateSignature"), TEXT("QuarelMeshVisibilityChangeDelegate__DelegateSignature"),
		TEXT("OnModelClicked__DelegateSignature")};
	// Whole arrays are compared, so the order of the signatures counts as well as their names.
	EXPECT_EQ(GetCompiledInDelegateSignatures(Package), Expected);
	// The frame's classes live in the package, found by the names content uses.
	EXPECT_EQ(StaticLoadClass(nullptr, nullptr, TEXT("/Script/QuarelVRViewer.QuarelViewerGameMode")), AQuarelViewerGameMode::StaticClass());
	EXPECT_NE(AQuarelViewerGameMode::StaticClass()->FindFunctionByName(TEXT("NavigationMode")), nullptr);
}

TEST(ModuleRegistration, TheGameModuleLoadsWithoutStartUpWork)
{
	EXPECT_NE(FModuleManager::Get().LoadModule(TEXT("QuarelVRViewer")), nullptr);
}
