#pragma once

// UTextBlock: a line of text with its colour, font and justification.

#include "Components/Widget.h"
#include "Misc/Text.h"

UCLASS()
class UTextBlock : public UWidget
{
	GENERATED_BODY(UTextBlock, UWidget)

public:
	FText GetText() const { return Text; }
	void SetText(const FText& InText) { Text = InText; }
	void SetColorAndOpacity(const FSlateColor& InColor) { ColorAndOpacity = InColor; }
	void SetJustification(ETextJustify::Type InJustification) { Justification = InJustification; }

	FSlateColor ColorAndOpacity;
	FSlateFontInfo Font;
	ETextJustify::Type Justification = ETextJustify::Left;

private:
	FText Text;
};
