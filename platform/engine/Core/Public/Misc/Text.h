#pragma once

// FText: display text. Localised texts are created with NSLOCTEXT (or
// LOCTEXT inside a LOCTEXT_NAMESPACE); the first creation of a namespace and
// key registers its source text, and FindText looks it up again.

#include "Containers/UnrealString.h"

class FText
{
public:
	FText() = default;

	static FText FromString(const FString& Text);
	static const FText& GetEmpty();
	// The localised text of Namespace and Key; false when none was created.
	static bool FindText(const FString& Namespace, const FString& Key, FText& OutText);
	static FText MakeLocalized(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* Source);

	const FString& ToString() const { return Text; }
	bool IsEmpty() const { return Text.IsEmpty(); }
	// Namespace and key of a localised text; empty for texts made from strings.
	const FString& GetNamespace() const { return Namespace; }
	const FString& GetKey() const { return Key; }

private:
	FString Text;
	FString Namespace;
	FString Key;
};

#define NSLOCTEXT(Namespace, Key, Source) FText::MakeLocalized(TEXT(Namespace), TEXT(Key), TEXT(Source))
#define LOCTEXT(Key, Source) FText::MakeLocalized(TEXT(LOCTEXT_NAMESPACE), TEXT(Key), TEXT(Source))
