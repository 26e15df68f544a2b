// The actions of the scene file: one action component per record, made
// with the game state as outer and handed to the node by the caller.

#include "QuarelProtobufReader.h"

#include "QuarelActionMessageBoxComponent.h"
#include "QuarelActionMultiActionComponent.h"
#include "QuarelActionPlayAnimationComponent.h"
#include "QuarelActionPlaySequenceComponent.h"
#include "QuarelActionSceneStateComponent.h"
#include "QuarelActionSoundComponent.h"
#include "QuarelActionStopAnimationComponent.h"
#include "QuarelActionURLComponent.h"
#include "QuarelProtobufReaderConversions.h"
#include "QuarelViewerGameState.h"
#include "SceneNodes.pb.h"

using namespace QuarelReaderConversions;

// Picks the builder for the record's subtype, which copies the record's fields into a new
// component, and then sets the channel on whatever came back. A multi action calls back into this
// for each of its elements, so nested records become a tree of components that share one channel.
// The result is null when the record has no basic action, no subtype is set or no component could
// be made, so callers have to test it. Scene state and play sequence components are also kept in
// lists of the reader.
UQuarelActionComponent* QuarelProtobufReader::processAction(const QuarelProtoBuf::Action& Action, TriggerChannel Channel)
{
	if (!Action.has_basicaction()) return nullptr;
	const QuarelProtoBuf::BasicAction& Basic = Action.basicaction();
	UQuarelActionComponent* Component = nullptr;
	// There is no default case: a subtype without a case here leaves Component null, and the
	// record yields no action.
	switch (Basic.subtype_case())
	{
	case QuarelProtoBuf::BasicAction::kUrl:
		Component = processURLAction(Basic.url());
		break;
	case QuarelProtoBuf::BasicAction::kMessagebox:
		Component = processMessageBoxAction(Basic.messagebox());
		break;
	case QuarelProtoBuf::BasicAction::kScenestate:
		Component = processSceneStateAction(Basic.scenestate());
		break;
	case QuarelProtoBuf::BasicAction::kMulti:
		// This is the one builder that takes the channel, since it has to pass it on to its
		// elements; the others rely on SetChannel below.
		Component = processMultiActionAction(Basic.multi(), Channel);
		break;
	case QuarelProtoBuf::BasicAction::kSequence:
		Component = processPlaySequenceAction(Basic.sequence());
		break;
	case QuarelProtoBuf::BasicAction::kSound:
		Component = processSoundAction(Basic.sound());
		break;
	case QuarelProtoBuf::BasicAction::kPlay:
		if (UQuarelActionPlayAnimationComponent* Play = NewObject<UQuarelActionPlayAnimationComponent>(GameState))
		{
			Play->StartFrame = Basic.play().startframe();
			Play->EndFrame = Basic.play().endframe();
			Play->bFullAnimation = Basic.play().fullanimation();
			Component = Play;
		}
		break;
	case QuarelProtoBuf::BasicAction::kStop:
		Component = NewObject<UQuarelActionStopAnimationComponent>(GameState);
		break;
	case QuarelProtoBuf::BasicAction::SUBTYPE_NOT_SET:
		break;
	}
	// Elements of a multi action got their channel in their own call, before the multi component
	// gets its own here.
	if (Component) Component->SetChannel(Channel);
	return Component;
}

UQuarelActionComponent* QuarelProtobufReader::processURLAction(const QuarelProtoBuf::BasicActionURL& Action)
{
	UQuarelActionURLComponent* Component = NewObject<UQuarelActionURLComponent>(GameState);
	if (Component) Component->URL = ToFString(Action.url());
	return Component;
}

UQuarelActionComponent* QuarelProtobufReader::processMessageBoxAction(const QuarelProtoBuf::BasicActionMessageBox& Action)
{
	UQuarelActionMessageBoxComponent* Component = NewObject<UQuarelActionMessageBoxComponent>(GameState);
	if (!Component) return nullptr;
	Component->MessageText = ToFString(Action.text());
	Component->MessageTitle = ToFString(Action.title());
	return Component;
}

UQuarelActionComponent* QuarelProtobufReader::processSceneStateAction(const QuarelProtoBuf::BasicActionSceneState& Action)
{
	UQuarelActionSceneStateComponent* Component = NewObject<UQuarelActionSceneStateComponent>(GameState);
	if (!Component) return nullptr;
	// The index, name and GUID are filled in whatever this flag says. File index 0 becomes 1, as
	// processSceneStatesContainer puts the initial state at 0.
	Component->SetByIndex(Action.byindex());
	// The game state's list holds the initial state first.
	Component->SetIndex(static_cast<int32>(Action.index()) + 1);
	Component->SetName(ToFString(Action.name()));
	Component->SetGUID(ToFString(Action.guid()));
	// Added after the fields are set and the null test is passed, so this adds neither a null nor
	// a half-filled component.
	SceneStateActions.Add(Component);
	return Component;
}

UQuarelActionComponent* QuarelProtobufReader::processMultiActionAction(const QuarelProtoBuf::BasicActionMultiAction& Action, TriggerChannel Channel)
{
	UQuarelActionMultiActionComponent* Component = NewObject<UQuarelActionMultiActionComponent>(GameState);
	if (!Component) return nullptr;
	// Empty records keep their place, so the positions match the file.
	for (const QuarelProtoBuf::Action& Element : Action.actions()) Component->actions.Add(processAction(Element, Channel));
	Component->SetTriggeringMode(static_cast<UQuarelActionMultiActionComponent::TriggeringMode>(Action.triggermode()));
	return Component;
}

UQuarelActionComponent* QuarelProtobufReader::processPlaySequenceAction(const QuarelProtoBuf::BasicActionPlaySequence& Action)
{
	UQuarelActionPlaySequenceComponent* Component = NewObject<UQuarelActionPlaySequenceComponent>(GameState);
	if (!Component) return nullptr;
	const FString Name = ToFString(Action.name());
	Component->SequenceGUID = ToFString(Action.sequenceguid());
	// An unnamed sequence goes by its GUID: an empty name with GUID "ab" gives the name "ab". If
	// both are empty, so is the name.
	Component->SequenceName = Name.IsEmpty() ? Component->SequenceGUID : Name;
	Component->bLoop = Action.loop();
	Component->bStartActive = Action.startactive();
	SequenceActions.Add(Component);
	return Component;
}

UQuarelActionComponent* QuarelProtobufReader::processSoundAction(const QuarelProtoBuf::BasicActionSound& Action)
{
	UQuarelActionSoundComponent* Component = NewObject<UQuarelActionSoundComponent>(GameState);
	if (!Component) return nullptr;
	// A relative name that leaves the scene's folder names no sound.
	const FString File = ResolveFile(ToFString(Action.filename()));
	// When the name resolves to nothing, SetFileName is not called, but the component is still
	// returned with its flags, so it doesn't turn into a null in a multi action.
	if (!File.IsEmpty()) Component->SetFileName(File);
	Component->bLoop = Action.loop();
	Component->bStartActive = Action.startactive();
	return Component;
}
