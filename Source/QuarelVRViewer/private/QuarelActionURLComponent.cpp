/*
 * Opens URL through the platform when an interaction with the node ends, provided IsLaunchableURL
 * accepts it. The check is made at each click, so a URL changed in the meantime is tested again.
 */
#include "QuarelActionURLComponent.h"

#include "HAL/PlatformProcess.h"

DEFINE_UCLASS(UQuarelActionURLComponent)

UQuarelActionURLComponent::UQuarelActionURLComponent()
{
	PassiveHighlightMode = static_cast<ENodeHighlight::Type>(4);
	ActiveHighlightMode = static_cast<ENodeHighlight::Type>(57);
	Channel = TriggerChannel::Channel1;
}

bool UQuarelActionURLComponent::IsLaunchableURL(const FString& Address)
{
	for (int32 Index = 0; Index < Address.Len(); ++Index)
	{
		const TCHAR Char = Address[Index];
		// Rejects the space and everything below it, which includes tabs and line breaks, and the
		// delete character, anywhere in the address.
		if (Char <= TEXT(' ') || Char == 0x7f) return false;
	}
	int32 HostStart = INDEX_NONE;
	if (Address.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase))
		HostStart = 7;
	else if (Address.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase))
		HostStart = 8;
	// HostStart is the length of the scheme prefix. The http prefix alone has 7 characters, so
	// HostStart 7 is not below the length and the address is refused.
	if (HostStart == INDEX_NONE || HostStart >= Address.Len()) return false;
	const TCHAR First = Address[HostStart];
	// Any of these characters directly after the prefix would mean that the host is empty.
	return First != TEXT('/') && First != TEXT('?') && First != TEXT('#') && First != TEXT(':') && First != TEXT('@');
}

FInteractionPropagationResponse UQuarelActionURLComponent::PropagateBeginInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	return AnswerActive(false, false);
}

FInteractionPropagationResponse UQuarelActionURLComponent::PropagateEndInteraction(FInteractionPropagationParamaters, TriggerChannel)
{
	SetNodeHightlight(PassiveHighlightMode);
	if (IsLaunchableURL(URL)) FPlatformProcess::LaunchURL(*URL, nullptr, nullptr);
	return Answer(false, false);
}

FInteractionPropagationResponse UQuarelActionURLComponent::PropagateBeginOverlap(FInteractionPropagationParamaters)
{
	return AnswerActive(false, false);
}

FInteractionPropagationResponse UQuarelActionURLComponent::PropagateEndOverlap(FInteractionPropagationParamaters)
{
	return AnswerPassive(false, false);
}
