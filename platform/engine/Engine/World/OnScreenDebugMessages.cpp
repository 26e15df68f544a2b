/*
 * Appends debug messages to one process-wide list that is created on first use. A message whose
 * key was used before becomes a further entry and does not replace the earlier one.
 */
#include "World/OnScreenDebugMessages.h"

#include "World/Engine.h"

FOnScreenDebugMessages& FOnScreenDebugMessages::Get()
{
	static FOnScreenDebugMessages Record;
	return Record;
}

void UEngine::AddOnScreenDebugMessage(
	int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool bNewerOnTop, const FVector2D& TextScale)
{
	FRecordedDebugMessage Message;
	Message.Key = Key;
	Message.TimeToDisplay = TimeToDisplay;
	Message.DisplayColor = DisplayColor;
	Message.Text = DebugMessage;
	Message.bNewerOnTop = bNewerOnTop;
	Message.TextScale = TextScale;
	FOnScreenDebugMessages::Get().Messages.Add(Message);
}
