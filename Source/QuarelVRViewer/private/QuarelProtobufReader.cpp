/*
 * Loads a scene file from within the constructor and hands its sections, in document order, to the
 * handlers that fill the game state and its database. The outcome goes into the database's load
 * report. The helpers further down lead from a GUID to its registry record, from there to the
 * entity and its node actor, and from a file name to a cached texture. Most of them use the
 * database without a null check, relying on the constructor to stop early when there is none.
 */
#include "QuarelProtobufReader.h"

#include "Document.pb.h"
#include "Kismet/GameplayStatics.h"
#include "QuarelData.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelSceneFile.h"
#include "QuarelSceneLists.h"
#include "QuarelTransformNode.h"
#include "QuarelViewerGameState.h"
#include "Textures/Texture2D.h"

using namespace QuarelReaderConversions;

QuarelProtobufReader::QuarelProtobufReader(FString Path, UWorld* InWorld, AGameState* InGameState)
{
	Path.TrimStartInline();
	ScenePath = Path;
	World = InWorld;
	GameState = Cast<AQuarelViewerGameState>(InGameState);
	// Everything built goes into the viewer's game state and its database.
	if (!World || !GameState || !GameState->GetQuarelData()) return;

	// The large lists stay in the file: each entry is parsed as it is built.
	QuarelProtoBuf::Document Document;
	FQuarelSceneLists Lists;
	const FQuarelSceneFileResult Parse = ParseQuarelSceneFileByLists(TCHAR_TO_UTF8(*ScenePath), Document, Lists);
	FQuarelLoadReport& Report = GetDatabase()->GetLoadReport();
	// Filled in before the result is tested, so a file that fails to parse still leaves its path
	// and its problem in the report.
	Report.SceneFile = ScenePath;
	Report.Problem = Parse.Problem;
	if (Parse)
	{
		// The entries parsed again could only fail (and protobuf say so) in
		// a file changed since its check: the viewer writes no log.
		google::protobuf::LogHandler* PreviousLogHandler = google::protobuf::SetLogHandler(&QuarelProtobufReader::MyLogHandler);
		// Points at a local of this constructor, so it must be null again before the constructor
		// returns. While it is set, processDocument passes a section's index on, by which the
		// graph's large lists are found in the file; otherwise it passes -1.
		SceneLists = &Lists;
		processDocument(Document);
		CountNamesOfNothing();
		SceneLists = nullptr;
		// Protobuf's log handler is global to the process, so the previous one is put back for its
		// other users.
		google::protobuf::SetLogHandler(PreviousLogHandler);
		// The file was cut or changed while it was read: what was built ends there.
		if (Lists.ReadFailed()) Report.Problem = EQuarelSceneFileProblem::Unreadable;
	}
	else if (Parse.Status == EQuarelSceneFileStatus::NotADocument)
	{
		// The viewer writes no log; after a file that is not a scene, nothing
		// protobuf says reaches one either.
		google::protobuf::SetLogHandler(&QuarelProtobufReader::MyLogHandler);
	}
}

QuarelProtobufReader::~QuarelProtobufReader() = default;

void QuarelProtobufReader::MyLogHandler(google::protobuf::LogLevel, const char*, int, const std::string& Message)
{
	const FString Discarded = ToFString(Message);
	(void)Discarded;
}

void QuarelProtobufReader::processDocument(const QuarelProtoBuf::Document& Document)
{
	for (int32 Index = 0; Index < Document.sections_size(); ++Index)
	{
		const QuarelProtoBuf::Section& Section = Document.sections(Index);
		switch (Section.SectionData_case())
		{
		case QuarelProtoBuf::Section::kScenegraph:
			processSceneGraph(Section.scenegraph(), SceneLists ? Index : -1);
			break;
		case QuarelProtoBuf::Section::kSceneRenderInfo:
			// Assigned as a whole: if a document has several such sections, the last one replaces
			// the settings of those before it.
			GameState->RenderInfo = processSceneRenderInfo(Section.scenerenderinfo());
			break;
		case QuarelProtoBuf::Section::kAnimation:
			processAnimationSection(Section.animation());
			break;
		case QuarelProtoBuf::Section::kVRData:
			processAssemblySection(Section.vrdata());
			break;
		case QuarelProtoBuf::Section::SECTIONDATA_NOT_SET:
			break;
		}
	}
}

UQuarelData* QuarelProtobufReader::GetDatabase() const
{
	return GameState ? GameState->GetQuarelData() : nullptr;
}

void QuarelProtobufReader::CountLeftOut(EQuarelLeftOut Reason, const FString& Name) const
{
	GetDatabase()->GetLoadReport().Count(Reason, Name);
}

int32 QuarelProtobufReader::RecordOf(const FString& Guid) const
{
	return GetDatabase()->GetQuarelEntityIndex(Guid);
}

int32 QuarelProtobufReader::RecordOfFileGuid(const std::string& Guid) const
{
	return GetDatabase()->GetQuarelEntityIndexOfFileGuid(Guid);
}

int32 QuarelProtobufReader::RecordOfFileGuid(const std::string& Guid, EListedReference Reference) const
{
	// Example: with Last at 41, record 42 is tried first. If it does not hold the GUID, the
	// look-up may find 57, and the next guess is 58. A GUID that is not found leaves Last alone,
	// so 42 is tried again. The very first call has nothing to go by and counts as a missed guess.
	int32& Last = LastListedRecords[static_cast<int32>(Reference)];
	const UQuarelData* Database = GetDatabase();
	int32 Record = Last + 1;
	if (Last == INDEX_NONE || !Database->HasFileGuidAt(Record, Guid))
	{
		++ListedGuessesMissed;
		Record = Database->GetQuarelEntityIndexOfFileGuid(Guid);
	}
	if (Record != INDEX_NONE) Last = Record;
	return Record;
}

AQuarelTransformNode* QuarelProtobufReader::FindNode(const FString& Guid) const
{
	return NodeAt(RecordOf(Guid));
}

AQuarelTransformNode* QuarelProtobufReader::NodeAt(int32 Record) const
{
	FQuarelEntity* Entity = GetDatabase()->GetQuarelEntityAt(Record);
	// Null stands for two cases: no entity at this record, or an entity whose object is not a node
	// actor.
	return Entity ? Cast<AQuarelTransformNode>(Entity->GetUObject()) : nullptr;
}

UTexture2D* QuarelProtobufReader::LoadTexture(const FString& File, bool bFirstFlag, bool bSecondFlag) const
{
	UTexture2D* Loaded = LoadOrGetTexture(ScenePath, File, GetDatabase(), bFirstFlag, bSecondFlag);
	// An empty name means that no texture was asked for, so only a named file that gave none is
	// counted.
	if (!Loaded && !File.IsEmpty()) CountLeftOut(EQuarelLeftOut::TextureNotLoaded, File);
	return Loaded;
}

FString QuarelProtobufReader::ResolveFile(const FString& File) const
{
	return ResolveSceneFile(ScenePath, File);
}

UTexture2D* LoadOrGetTexture(const FString& ScenePath, const FString& File, UQuarelData* Database, bool bFirstFlag, bool bSecondFlag)
{
	if (!Database) return nullptr;
	const FString Resolved = ResolveTextureFile(ScenePath, File, UGameplayStatics::GetPlatformName());
	if (Resolved.IsEmpty()) return nullptr;
	// The cache is keyed by the resolved path, so different spellings that resolve alike share one
	// texture. The flags are not part of the key: a cached texture is returned whatever flags are
	// passed, and they matter only when the file is loaded.
	if (UTexture2D* Cached = Cast<UTexture2D>(Database->GetTexture(Resolved))) return Cached;
	return Database->LoadTextureFromFile(Resolved, bFirstFlag, bSecondFlag);
}
