/*
 * Tests the database that links GUIDs to scene objects and holds the base material library.
 * Objects come in two kinds, engine objects and shared ones, and each can be looked up by GUID and
 * asked for its GUID in turn. The two directions differ on purpose: letter case does not matter
 * when searching, but an object gives back the exact spelling it was registered with, even after a
 * later object has taken over the GUID. Each test starts with a new database from the fixture.
 */
#include "CoreUObject.h"
#include "Materials/MaterialInterface.h"
#include "QuarelData.h"
#include "QuarelTransform.h"
#include "QuarelViewerSceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The registry under test, with plain objects to register.
class Registry : public ::testing::Test
{
protected:
	UQuarelData* Data = NewObject<UQuarelData>(GetTransientPackage());

	// The class matters little, since the entity type is passed separately at registration: one
	// test below files such an object as a material.
	static TSharedPtr<IQuarelObject> MakeSharedObject() { return MakeShared<FQuarelTransform>(); }
	static UObject* MakeEngineObject() { return NewObject<UQuarelViewerSceneManager>(GetTransientPackage()); }
};

TEST_F(Registry, FindsGuidsWithoutRegardToLetterCase)
{
	const TSharedPtr<IQuarelObject> Object = MakeSharedObject();
	Data->AddBasicEntity(Object, EQuarelEntityType::TransformEntity, TEXT("Node-ABC-7f"));

	struct FCase
	{
		const TCHAR* Guid;
		bool bFound;
	};
	for (const FCase& Case : {FCase{TEXT("Node-ABC-7f"), true}, FCase{TEXT("node-abc-7F"), true}, FCase{TEXT("NODE-ABC-7F"), true},
			 FCase{TEXT("Node-ABC-7"), false}, FCase{TEXT("Node-ABC-7f0"), false}, FCase{TEXT(""), false}})
	{
		FQuarelEntity* Entity = Data->GetQuarelEntity(Case.Guid);
		// Fatal on purpose, and the object is compared only when a record was found, so the misses
		// in the list need no branch of their own.
		ASSERT_EQ(Entity != nullptr, Case.bFound) << Case.Guid;
		if (Entity)
		{
			// Comparing raw pointers checks identity: the very object registered must come back.
			EXPECT_EQ(Entity->GetQuarelObject().Get(), Object.Get()) << Case.Guid;
		}
	}
}

TEST_F(Registry, FileGuidsFindTheRecordsTheirEngineTextFinds)
{
	int32 Record = INDEX_NONE;
	// The last argument receives the index of the new record, which the index look-up must return
	// as well.
	Data->AddBasicEntity(MakeSharedObject(), EQuarelEntityType::TransformEntity, FString(TEXT("Node-ABC-7f")), &Record);
	Data->AddBasicEntity(MakeSharedObject(), EQuarelEntityType::TransformEntity, FString(u8"Kn\u00f6tchen"));
	Data->AddBasicEntity(MakeSharedObject(), EQuarelEntityType::TransformEntity, FString(TEXT("")));
	EXPECT_EQ(Data->GetQuarelEntityIndex(TEXT("Node-ABC-7f")), Record);
	// UTF-8 as the file spells it; the engine text ends at a NUL.
	for (const std::string& Guid : {std::string("Node-ABC-7f"), std::string("node-abc-7F"), std::string("Node-ABC-7"), std::string("Node-ABC-7f0"),
			 std::string(u8"Kn\u00f6tchen"), std::string(u8"KN\u00f6TCHEN"), std::string(), std::string("Node-ABC-7f\0tail", 16),
			 std::string("\xff\xfe")})
	{
		// In the entry of 16 bytes, 11 characters, a NUL and 4 more, the text ends at the NUL. It
		// therefore has to find the record of Node-ABC-7f, and so does the spelling node-abc-7F.
		const int32 Found = Data->GetQuarelEntityIndexOfFileGuid(Guid);
		// The engine text look-up serves as the reference, so both ways have to agree on misses as
		// well as on hits.
		EXPECT_EQ(Found, Data->GetQuarelEntityIndex(FString(Guid.c_str()))) << Guid;
		// A guessed place holds only where the look-up finds the GUID, and
		// never for text that is not ASCII (which the look-up converts).
		const bool bAscii =
			std::all_of(Guid.c_str(), Guid.c_str() + std::strlen(Guid.c_str()), [](char Byte) { return static_cast<unsigned char>(Byte) < 0x80; });
		// Runs from INDEX_NONE, which is -1, to 3, one more than the last of three records counted
		// from 0. Guesses outside the list must answer false, not read past it.
		for (int32 Place = INDEX_NONE; Place <= 3; ++Place)
		{
			// For the empty GUID bAscii is true, because all_of holds for an empty range, so its
			// own record is confirmed like any other.
			EXPECT_EQ(Data->HasFileGuidAt(Place, Guid), bAscii && Found != INDEX_NONE && Place == Found) << Guid << " at " << Place;
		}
	}
	EXPECT_EQ(Data->GetQuarelEntityIndexOfFileGuid("node-abc-7F"), Record);
}

TEST_F(Registry, EmptyGuidIsAnOrdinaryKey)
{
	UObject* Root = MakeEngineObject();
	Data->AddUObjectEntity(Root, EQuarelEntityType::TransformNode, TEXT(""));
	FQuarelEntity* Entity = Data->GetQuarelEntity(TEXT(""));
	ASSERT_NE(Entity, nullptr);
	EXPECT_EQ(Entity->GetUObject(), Root);
	EXPECT_EQ(Entity->GetEntityType(), EQuarelEntityType::TransformNode);
	// An object that was never registered also gives an empty GUID, so this result alone does not
	// show that Root is known. The look-up above does.
	EXPECT_TRUE(Data->GetQuarelGuid(Root).IsEmpty());
	// A blank is a different key: GUIDs are not trimmed.
	EXPECT_EQ(Data->GetQuarelEntity(TEXT(" ")), nullptr);
}

TEST_F(Registry, LaterObjectWinsTheGuidWhileTheEarlierKeepsItsOwn)
{
	// A weak pointer does not keep the object alive. The inner scope drops the test's own
	// reference, so if First is still valid later, the database must be holding the object.
	TWeakPtr<IQuarelObject> First;
	{
		const TSharedPtr<IQuarelObject> Object = MakeSharedObject();
		First = Object;
		Data->AddBasicEntity(Object, EQuarelEntityType::MaterialEntity, TEXT("guid-a"));
	}
	const TSharedPtr<IQuarelObject> Second = MakeSharedObject();
	// Same GUID in another case: the look-up now leads to Second, and the type changes from
	// material to transform along with it.
	Data->AddBasicEntity(Second, EQuarelEntityType::TransformEntity, TEXT("GUID-A"));

	FQuarelEntity* Entity = Data->GetQuarelEntity(TEXT("Guid-A"));
	ASSERT_NE(Entity, nullptr);
	EXPECT_EQ(Entity->GetQuarelObject().Get(), Second.Get());
	EXPECT_EQ(Entity->GetEntityType(), EQuarelEntityType::TransformEntity);
	// The record carries the key as it was registered last.
	EXPECT_TRUE(Entity->Guid.Equals(TEXT("GUID-A")));

	// The database still owns the first object and still knows its GUID.
	ASSERT_TRUE(First.IsValid());
	// Asking by object still works for First although no GUID look-up leads to it any more.
	EXPECT_TRUE(Data->GetQuarelGuid(First.Pin().Get()).Equals(TEXT("guid-a")));
	EXPECT_TRUE(Data->GetQuarelGuid(Second.Get()).Equals(TEXT("GUID-A")));
}

TEST_F(Registry, EveryObjectKeepsTheSpellingItWasRegisteredWith)
{
	// Three takeovers of one GUID, engine and shared objects mixed, and an
	// object registered again under another GUID.
	UObject* First = MakeEngineObject();
	const TSharedPtr<IQuarelObject> Second = MakeSharedObject();
	UObject* Third = MakeEngineObject();
	Data->AddUObjectEntity(First, EQuarelEntityType::TransformNode, TEXT("node-x"));
	Data->AddBasicEntity(Second, EQuarelEntityType::TransformEntity, TEXT("NODE-X"));
	Data->AddUObjectEntity(Third, EQuarelEntityType::Object3DNode, TEXT("Node-X"));
	// Third holds node-x by now. Moving First to another GUID must neither remove that record nor
	// give it back to an earlier object.
	Data->AddUObjectEntity(First, EQuarelEntityType::TransformNode, TEXT("other"));

	EXPECT_TRUE(Data->GetQuarelGuid(First).Equals(TEXT("other")));
	EXPECT_TRUE(Data->GetQuarelGuid(Second.Get()).Equals(TEXT("NODE-X")));
	EXPECT_TRUE(Data->GetQuarelGuid(Third).Equals(TEXT("Node-X")));
	FQuarelEntity* Entity = Data->GetQuarelEntity(TEXT("node-x"));
	ASSERT_NE(Entity, nullptr);
	EXPECT_EQ(Entity->GetUObject(), Third);
	EXPECT_TRUE(Entity->Guid.Equals(TEXT("Node-X")));
	ASSERT_NE(Data->GetQuarelEntity(TEXT("OTHER")), nullptr);
	EXPECT_EQ(Data->GetQuarelEntity(TEXT("OTHER"))->GetUObject(), First);
}

TEST_F(Registry, GuidLookUpsBetweenRegistrationsAnswerAsTheyDoAtTheEnd)
{
	UObject* First = MakeEngineObject();
	UObject* Second = MakeEngineObject();
	UObject* Third = MakeEngineObject();
	// Joins the three answers in a fixed order. An object that is not registered adds nothing, so
	// a|| means only First is known.
	const auto GuidsNow = [&] {
		return Data->GetQuarelGuid(First) + TEXT("|") + Data->GetQuarelGuid(Second) + TEXT("|") + Data->GetQuarelGuid(Third);
	};
	Data->AddUObjectEntity(First, EQuarelEntityType::TransformNode, TEXT("a"));
	EXPECT_TRUE(GuidsNow().Equals(TEXT("a||")));
	Data->AddUObjectEntity(Second, EQuarelEntityType::TransformNode, TEXT("A"));
	EXPECT_TRUE(GuidsNow().Equals(TEXT("a|A|")));
	// First moves from a to b, then Third takes b over as B. First still answers b, which gives
	// b|A|B. Because GUIDs are read between the steps, an index kept from an earlier look-up would
	// show here if it went stale.
	Data->AddUObjectEntity(First, EQuarelEntityType::TransformNode, TEXT("b"));
	Data->AddUObjectEntity(Third, EQuarelEntityType::TransformNode, TEXT("B"));
	EXPECT_TRUE(GuidsNow().Equals(TEXT("b|A|B")));
	Data->AddUObjectEntity(Second, EQuarelEntityType::TransformNode, TEXT("c"));
	EXPECT_TRUE(GuidsNow().Equals(TEXT("b|c|B")));
}

TEST_F(Registry, EngineObjectRecordsDoNotHandOutSharedObjectsAndViceVersa)
{
	UObject* Engine = MakeEngineObject();
	const TSharedPtr<IQuarelObject> Shared = MakeSharedObject();
	Data->AddUObjectEntity(Engine, EQuarelEntityType::Object3DNode, TEXT("engine"));
	Data->AddBasicEntity(Shared, EQuarelEntityType::VertexTableEntity, TEXT("shared"));

	const FQuarelEntity* EngineRecord = Data->GetQuarelEntity(TEXT("engine"));
	const FQuarelEntity* SharedRecord = Data->GetQuarelEntity(TEXT("shared"));
	ASSERT_TRUE(EngineRecord && SharedRecord);
	EXPECT_TRUE(EngineRecord->IsUObject());
	// The record of an engine object answers the question for a shared object with an empty
	// pointer, and the reverse holds too, so callers can ask without checking IsUObject first.
	EXPECT_FALSE(EngineRecord->GetQuarelObject().IsValid());
	EXPECT_FALSE(SharedRecord->IsUObject());
	EXPECT_EQ(SharedRecord->GetUObject(), nullptr);
	EXPECT_TRUE(Data->GetQuarelGuid(Engine).Equals(TEXT("engine")));
	EXPECT_TRUE(Data->GetQuarelGuid(Shared.Get()).Equals(TEXT("shared")));

	// A destroyed engine object is no longer handed out.
	Engine->MarkPendingKill();
	// The record itself remains and can still be found. Only its object reads as null, so finding
	// a record does not mean there is an object.
	EXPECT_EQ(Data->GetQuarelEntity(TEXT("engine"))->GetUObject(), nullptr);
}

TEST_F(Registry, UnknownLookUpsAnswerNothing)
{
	const TSharedPtr<IQuarelObject> Stranger = MakeSharedObject();
	EXPECT_EQ(Data->GetQuarelEntity(TEXT("missing")), nullptr);
	EXPECT_TRUE(Data->GetQuarelGuid(MakeEngineObject()).IsEmpty());
	EXPECT_TRUE(Data->GetQuarelGuid(Stranger.Get()).IsEmpty());
	EXPECT_EQ(Data->GetUnrealMaterial(TEXT("NoSuchMaterial")), nullptr);
	EXPECT_EQ(Data->GetTexture(TEXT("textures/missing.png")), nullptr);
}

TEST_F(Registry, NullRegistrationsStoreRecordsWithoutObjects)
{
	// A null object still claims its GUID, so callers must check the object as well as the record.
	Data->AddBasicEntity(nullptr, EQuarelEntityType::MaterialEntity, TEXT("no-shared"));
	Data->AddUObjectEntity(nullptr, EQuarelEntityType::TransformNode, TEXT("no-engine"));
	ASSERT_NE(Data->GetQuarelEntity(TEXT("no-shared")), nullptr);
	ASSERT_NE(Data->GetQuarelEntity(TEXT("no-engine")), nullptr);
	EXPECT_FALSE(Data->GetQuarelEntity(TEXT("no-shared"))->GetQuarelObject().IsValid());
	EXPECT_EQ(Data->GetQuarelEntity(TEXT("no-engine"))->GetUObject(), nullptr);
	// A null pointer is not anybody's registered object.
	EXPECT_TRUE(Data->GetQuarelGuid(static_cast<UObject*>(nullptr)).IsEmpty());
	// The casts choose between the two overloads. Null was registered under both kinds above, yet
	// neither look-up may return no-shared or no-engine.
	EXPECT_TRUE(Data->GetQuarelGuid(static_cast<IQuarelObject*>(nullptr)).IsEmpty());
}

TEST_F(Registry, LoadsTheBaseMaterialLibraryByObjectName)
{
	for (const TCHAR* Key : {TEXT("Emitter"), TEXT("Default"), TEXT("GeneralMaterialTranslucent"), TEXT("LightMapMaterial"), TEXT("Water"),
			 TEXT("Default_Clipping"), TEXT("LightMapMaterialTranslucent_Clipping"), TEXT("Water_Clipping")})
	{
		UMaterialInterface* Material = Data->GetUnrealMaterial(Key);
		ASSERT_NE(Material, nullptr) << Key;
		// The key must match the asset's object name exactly, since Equals compares letter case.
		// The look-up by key does not, as the next check shows.
		EXPECT_TRUE(Material->GetName().Equals(Key)) << Key;
	}
	EXPECT_EQ(Data->GetUnrealMaterial(TEXT("default")), Data->GetUnrealMaterial(TEXT("Default")));
	// Thirteen base materials and a clipping variant of each, kept referenced.
	EXPECT_EQ(Data->GetUnrealMaterialsData().Num(), 26);
	// Emitter has to stay first, so the order of the list is checked as well as its length.
	EXPECT_EQ(Data->GetUnrealMaterialsData()[0], Data->GetUnrealMaterial(TEXT("Emitter")));
}
}
