/*
 * Splits URL text into a map and options, and joins the options back into text.
 */
#include "World/Url.h"

#include "Kismet/GameplayStatics.h"

FURL::FURL(const FString& Text)
{
	TArray<FString> Parts;
	int32 Start = 0;
	for (int32 I = 0; I <= Text.Len(); ++I)
	{
		if (I == Text.Len() || Text[I] == TEXT('?'))
		{
			Parts.Add(Text.Mid(Start, I - Start));
			Start = I + 1;
		}
	}
	Map = Parts.Num() > 0 ? Parts[0] : FString();
	for (int32 I = 1; I < Parts.Num(); ++I)
	{
		if (!Parts[I].IsEmpty()) Op.Add(Parts[I]);
	}
}

FString FURL::OptionsString() const
{
	FString Result;
	for (const FString& Option : Op) Result += FString(TEXT("?")) + Option;
	return Result;
}
