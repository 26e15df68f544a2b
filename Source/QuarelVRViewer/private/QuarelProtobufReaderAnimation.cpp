// The animation section: the main timeline, the scene states and the
// sequences, filled with their key frames and handed to the game state.

#include "QuarelProtobufReader.h"

#include <algorithm>
#include <vector>

#include "AnimationsAndSceneStates.pb.h"
#include "Components/LightComponent.h"
#include "QuarelAnimationManager.h"
#include "QuarelData.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelSceneState.h"
#include "QuarelViewerGameState.h"
#include "Textures/Texture2D.h"
#include "World/World.h"

namespace
{
// The entries of a protobuf map in ascending key order.
template <typename MapType>
std::vector<const typename MapType::value_type*> SortedByKey(const MapType& Map)
{
	std::vector<const typename MapType::value_type*> Entries;
	Entries.reserve(Map.size());
	for (const auto& Entry : Map) Entries.push_back(&Entry);
	std::sort(Entries.begin(), Entries.end(), [](const auto* A, const auto* B) { return A->first < B->first; });
	return Entries;
}
}

using namespace QuarelReaderConversions;

void QuarelProtobufReader::processAnimationSection(const QuarelProtoBuf::AnimationSection& Section)
{
	if (Section.has_thekeyframemanager())
	{
		if (AQuarelAnimationManager* Main = World->SpawnActor<AQuarelAnimationManager>())
		{
			processKeyFrameManager(Section.thekeyframemanager(), Main);
			GameState->theMainAnimationManager = Main;
		}
	}
	if (Section.has_thescenestatescontainer()) processSceneStatesContainer(Section.thescenestatescontainer());
	for (const QuarelProtoBuf::KeyFrameManager& Message : Section.sequencecontainer().sequences())
	{
		const FString Guid = Message.SubType_case() == QuarelProtoBuf::KeyFrameManager::kSequenceGuid ? ToFString(Message.sequenceguid()) : FString();
		AQuarelAnimationManager* Sequence = World->SpawnActor<AQuarelAnimationManager>();
		if (!Sequence) continue;
		processKeyFrameManager(Message, Sequence);
		Sequence->sequenceGuid = Guid;
		GameState->SequencesByGuid.Add(Guid, Sequence);
		GameState->sequences.Add(Sequence);
	}
}

void QuarelProtobufReader::processSceneStatesContainer(const QuarelProtoBuf::SceneStatesContainer& Container)
{
	GameState->scenestates.Empty();
	// Without a usable initial state there is nothing the others apply over:
	// the container is left out.
	AQuarelSceneState* Initial = processSceneState(Container.initialscenestate());
	if (!Initial) return;
	Initial->isInitial = true;
	GameState->scenestates.Add(Initial);
	for (const QuarelProtoBuf::KeyFrameManager& Message : Container.scenestates())
	{
		// An entry that is no scene state keeps its position as a null.
		GameState->scenestates.Add(processSceneState(Message));
	}
	for (const QuarelProtoBuf::SceneStateGroup& Group : Container.groups())
	{
		GameState->SceneStateGroups.Add(ToFString(Group.guid()), ToFString(Group.name()));
	}
}

AQuarelSceneState* QuarelProtobufReader::processSceneState(const QuarelProtoBuf::KeyFrameManager& Message)
{
	if (Message.SubType_case() != QuarelProtoBuf::KeyFrameManager::kSceneState) return nullptr;
	AQuarelSceneState* State = World->SpawnActor<AQuarelSceneState>();
	if (!State) return nullptr;
	if (!AQuarelSceneState::CameraFits(Message.scenestate()))
	{
		CountLeftOut(EQuarelLeftOut::ValueCamera, TEXT("camera of scene state ") + ToFString(Message.scenestate().guid()));
	}
	AQuarelSceneState::construct(State, Message.scenestate(), this);
	State->Image = LoadTexture(ToFString(Message.scenestate().image().file()), false, false);
	processKeyFrameManager(Message, State);
	return State;
}

void QuarelProtobufReader::processKeyFrameManager(const QuarelProtoBuf::KeyFrameManager& Message, AQuarelAnimationManager* Manager)
{
	Manager->gameState = GameState;
	const bool bSequence = Message.SubType_case() == QuarelProtoBuf::KeyFrameManager::kSequenceGuid && !Message.sequenceguid().empty();
	if (!bSequence)
	{
		Manager->firstFrame = Message.firstframenumber();
		Manager->lastFrame = Message.lastframenumber();
		Manager->currentFrame = Message.activeframenumber();
	}
	Manager->timelineName = ToFString(Message.name());
	// Keys are poses below the scene's root, which applies the unit scale.
	const double UnitScale = 100.0 * GameState->WorldScaleFactor;

	// Protobuf maps iterate in an order that changes from process to process;
	// tracks are evaluated in the order they are added, so add them by key.
	for (const auto* Track : SortedByKey(Message.idstimelines()))
	{
		const FString Guid = ToFString(Track->first);
		for (const auto* Key : SortedByKey(Track->second.map()))
		{
			const int32 Frame = Key->first;
			const QuarelProtoBuf::KeyFrameData& Data = Key->second;
			switch (Data.Subtype_case())
			{
			case QuarelProtoBuf::KeyFrameData::kHideShow:
				Manager->AddKeyFrame(Guid, Frame, Data.hideshow().animatedhide());
				break;
			case QuarelProtoBuf::KeyFrameData::kMaterial:
				// A new instance per key, made like a scene material's, not registered.
				if (UQuarelBasicMaterial* Material = processMaterialData(Data.material().basicmaterialatcurrentframe()))
				{
					Manager->AddKeyFrame(Guid, Frame, Material);
				}
				break;
			case QuarelProtoBuf::KeyFrameData::kLight:
				if (ULightComponent* Light = processBasicLight(Data.light().basiclightatcurrentframe()))
				{
					Manager->AddKeyFrame(Guid, Frame, Light);
				}
				break;
			case QuarelProtoBuf::KeyFrameData::kTransform:
				if (!FitsWorld(Data.transform().mmatrix(), UnitScale) || !FitsWorld(Data.transform().centerofrotationhint(), UnitScale))
				{
					CountLeftOut(EQuarelLeftOut::ValueKeyFrame, FString::Printf(TEXT("key of %ls at frame %d"), *Guid, static_cast<int32>(Frame)));
					break;
				}
				Manager->AddKeyFrame(Guid, Frame, ConvertMatrix(Data.transform().mmatrix()), ConvertPoint(Data.transform().centerofrotationhint()));
				break;
			case QuarelProtoBuf::KeyFrameData::SUBTYPE_NOT_SET:
				break;
			}
		}
	}
}
