#pragma once

// UTextBlock: a line of text with its colour, font and justification. It
// asks for the size the widgets' font gives the text at the font size (see
// Fonts/SlateFont.h). Its text may come from a string member of another
// object (a layout's owner), read whenever it is measured or painted.

#include "Components/Widget.h"
#include "Misc/Text.h"

UCLASS()
class UTextBlock : public UWidget
{
	GENERATED_BODY(UTextBlock, UWidget)

public:
	// The text shown: the source's member when there is one, else the block's own.
	FText GetText() const { return FText::FromString(ShownText()); }
	void SetText(const FText& InText)
	{
		// Menus set the same text again on every pointer move.
		if (!InText.ToString().Equals(Text.ToString()))
		{
			++TextVersion;
			InvalidateLayout();
		}
		Text = InText;
	}
	// Shows Source's string member Property (UObject/StringProperty.h) while
	// Source lives and registers it; null clears the source.
	void SetTextFrom(const UObject* Source, FName Property);
	// A source's member changes without telling its block: a window runs this
	// before it decides whether its layout still holds.
	static void NoticeSourcedTextChanges();
	void SetColorAndOpacity(const FSlateColor& InColor) { SetLayoutField(ColorAndOpacity, InColor); }
	const FSlateColor& GetColorAndOpacity() const { return ColorAndOpacity; }
	void SetFont(const FSlateFontInfo& InFont) { SetLayoutField(Font, InFont); }
	const FSlateFontInfo& GetFont() const { return Font; }
	void SetJustification(ETextJustify::Type InJustification) { SetLayoutField(Justification, InJustification); }
	ETextJustify::Type GetJustification() const { return Justification; }

	FVector2D ComputeDesiredSize() const override;
	void Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const override;
	void AddLayoutInputs(FWidgetLayoutInputs& Inputs) const override;

private:
	const FString& ShownText() const;

	FSlateColor ColorAndOpacity;
	FSlateFontInfo Font;
	ETextJustify::Type Justification = ETextJustify::Left;
	// Stands for the text in a window's layout inputs: only SetText changes it.
	uint64 TextVersion = 0;
	FText Text;
	TWeakObjectPtr<const UObject> TextSource;
	FName TextProperty;
	// What the source gave when last looked at.
	FString NoticedText;
	// The last measure, kept while the text, its size and the font stay.
	struct FMeasure
	{
		uint64 TextVersion = 0;
		// A source's text has no version: the measure keeps what it measured.
		FString SourcedText;
		bool bSourced = false;
		int32 FontSize = 0;
		uint64 FontId = 0;
		FVector2D Size;
	};
	mutable FMeasure Measured;
};
