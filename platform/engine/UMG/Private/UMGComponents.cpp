/*
 * Gives the basic widgets their sizes, child placement and painting. Borders and images share
 * PaintBrush; text blocks measure, justify and draw one text, which may come from another object's
 * property; scroll boxes stack children vertically, and uniform grids place them in equal cells.
 * Sizes are worked out from the children's desired sizes, then ArrangeChildren divides the actual
 * geometry, using the panel's AlignChild within each child's share. AddLayoutInputs adds the
 * values these steps depend on, so a new setting that affects them belongs there too.
 */
#include "Blueprint/WidgetLayoutInputs.h"
#include "Components/Border.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Fonts/SlateFont.h"
#include "Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

DEFINE_UCLASS(UBorder)
DEFINE_UCLASS(UImage)
DEFINE_UCLASS(UOverlay)
DEFINE_UCLASS(UOverlaySlot)
DEFINE_UCLASS(UScrollBox)
DEFINE_UCLASS(UTextBlock)
DEFINE_UCLASS(UUniformGridPanel)
DEFINE_UCLASS(UUniformGridSlot)

namespace
{
// Empty when the brush has no resource or the resource is no longer valid.
FString ResourceName(const FSlateBrush& Brush)
{
	const UObject* Resource = Brush.GetResourceObject();
	return Resource && IsValid(Resource) ? Resource->GetName() : FString();
}

// The brush's tint and the widget's colour are multiplied per channel, so 0.5 and 0.5 give 0.25. A
// brush of type NoDrawType adds no box.
void PaintBrush(
	const UWidget& Widget, const FGeometry& Geometry, const FSlateBrush& Brush, const FLinearColor& Color, FSlateWindowElementList& Out, int32 Layer)
{
	if (Brush.DrawAs == ESlateBrushDrawType::NoDrawType) return;
	Out.AddBox(Layer, Widget.GetPaintName(), Geometry.GetAbsolutePosition(), Geometry.GetAbsoluteSize(), ResourceName(Brush),
		   Brush.TintColor.GetSpecifiedColor() * Color)
		.ResourceObject = Brush.GetResourceObject();
}
}

void UBorder::Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const
{
	PaintBrush(*this, MyGeometry, Background, BrushColor, OutElements, Layer);
}

FReply UBorder::HandlePointerEvent(EWidgetPointerEvent Event, const FGeometry& /*MyGeometry*/, const FPointerEvent& /*PointerEvent*/)
{
	// Moves still reach what lies behind, so the pointer's hover follows it there.
	return bCatchesPointer && Event != EWidgetPointerEvent::MouseMove ? FReply::Handled() : FReply::Unhandled();
}

void UBorder::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.AddBrush(Background);
	Inputs.Add(BrushColor);
	Inputs.AddPaintName(*this);
}

void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
	FSlateBrush Changed = Brush;
	Changed.SetResourceObject(Texture);
	// Matching without a texture sets the size to zero, so the former texture's size does not
	// linger.
	if (bMatchSize) Changed.ImageSize = Texture ? FVector2D(Texture->GetSizeX(), Texture->GetSizeY()) : FVector2D(0.0f, 0.0f);
	SetBrush(Changed);
}

void UImage::Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const
{
	PaintBrush(*this, MyGeometry, Brush, ColorAndOpacity, OutElements, Layer);
}

void UImage::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.AddBrush(Brush);
	Inputs.Add(ColorAndOpacity);
	Inputs.AddPaintName(*this);
}

namespace
{
// Blocks that show a source's member; few (message panels), so each window pass looks at all of them.
TArray<TWeakObjectPtr<UTextBlock>>& SourcedTextBlocks()
{
	static TArray<TWeakObjectPtr<UTextBlock>> Blocks;
	return Blocks;
}
}

void UTextBlock::SetTextFrom(const UObject* Source, FName Property)
{
	TextSource = Source;
	TextProperty = Property;
	// Must follow the two assignments, since ShownText reads them. Recording the text now keeps
	// the next NoticeSourcedTextChanges from reporting it as new.
	NoticedText = ShownText();
	TArray<TWeakObjectPtr<UTextBlock>>& Blocks = SourcedTextBlocks();
	// A block is listed once, however often its source changes. Clearing the source does not take
	// it off the list; it then just shows its own text.
	if (Source && !Blocks.Contains(TWeakObjectPtr<UTextBlock>(this))) Blocks.Add(this);
	InvalidateLayout();
}

void UTextBlock::NoticeSourcedTextChanges()
{
	TArray<TWeakObjectPtr<UTextBlock>>& Blocks = SourcedTextBlocks();
	// Dead blocks are dropped first, which is why the loop can use Get without a null check.
	Blocks.RemoveAll([](const TWeakObjectPtr<UTextBlock>& Block) { return !Block.IsValid(); });
	for (const TWeakObjectPtr<UTextBlock>& Each : Blocks)
	{
		UTextBlock* Block = Each.Get();
		const FString& Shown = Block->ShownText();
		if (Shown.Equals(Block->NoticedText)) continue;
		Block->NoticedText = Shown;
		InvalidateLayout();
	}
}

// Falls back to the block's own text when the source is gone or has no such string property. The
// result is a reference into the source or into Text, so it must not be kept beyond their next
// change.
const FString& UTextBlock::ShownText() const
{
	if (const UObject* Source = TextSource.Get())
	{
		if (const FString* Read = StandIn::ReadStringProperty(Source, TextProperty)) return *Read;
	}
	return Text.ToString();
}

FVector2D UTextBlock::ComputeDesiredSize() const
{
	// Measuring walks the font's glyphs: a panel of many texts is measured once.
	FSlateFont& Measure = FSlateFont::Get();
	const FString& Shown = ShownText();
	// Compares addresses, not contents: the same string object means that ShownText fell back to
	// the block's own text.
	const bool bSourced = &Shown != &Text.ToString();
	// The block's own text is compared by version, which is cheap. A source has no version to
	// compare, so its characters are checked against the copy kept with the last measurement.
	const bool bSameText =
		bSourced ? Measured.bSourced && Measured.SourcedText.Equals(Shown) : !Measured.bSourced && Measured.TextVersion == TextVersion;
	// Only font, text and font size can change the measurement; colour and justification leave it
	// valid.
	if (Measured.FontId != Measure.GetId() || !bSameText || Measured.FontSize != Font.Size)
		Measured = FMeasure{TextVersion, bSourced ? Shown : FString(), bSourced, Font.Size, Measure.GetId(), Measure.Measure(Shown, Font.Size)};
	return Measured.Size;
}

void UTextBlock::Paint(const FGeometry& MyGeometry, FSlateWindowElementList& OutElements, int32 Layer) const
{
	const FString& Shown = ShownText();
	if (Shown.IsEmpty()) return;
	// Centred or right-justified lines take the room their box leaves beside them.
	FVector2D Position = MyGeometry.GetAbsolutePosition(), Size = MyGeometry.GetAbsoluteSize();
	if (Justification != ETextJustify::Left)
	{
		// In a box 200 wide, a text of 120 leaves 80 free: centred text moves right by 40,
		// right-justified text by 80, and the width shrinks to 120 in both cases. Text wider than
		// its box leaves 0 free and starts at the left edge.
		const float Free = std::max(0.0f, MyGeometry.GetLocalSize().X - ComputeDesiredSize().X);
		const FVector2D Shift = MyGeometry.LocalToAbsoluteVector(FVector2D(Justification == ETextJustify::Center ? Free * 0.5f : Free, 0.0f));
		Position += Shift;
		Size -= MyGeometry.LocalToAbsoluteVector(FVector2D(Free, 0.0f));
	}
	// The font size in absolute pixels: 20 under a scale of 1.5 is drawn at 30. A negative font
	// size counts as 0.
	const float PixelSize = MyGeometry.LocalToAbsoluteVector(FVector2D(0.0f, static_cast<float>(std::max(0, Font.Size)))).Y;
	// Glyphs at a scaled pixel size may take a pixel or two more than the
	// scaled layout width: the box grows to hold the whole line as drawn.
	if (PixelSize >= 0.5f && PixelSize < static_cast<float>(FSlateFont::MaxDrawnPixelSize))
		Size.X = std::max(Size.X, FSlateFont::Get().Measure(Shown, static_cast<int32>(std::lround(PixelSize))).X + 1.0f);
	OutElements.AddText(Layer, GetPaintName(), Position, Size, Shown, ColorAndOpacity.GetSpecifiedColor()).FontSize = PixelSize;
}

void UTextBlock::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	// The version stands in for the block's own text, so the string itself is added only when a
	// source is set.
	Inputs.Add(TextVersion);
	// A source's member changes without telling the block.
	if (TextSource.IsValid()) Inputs.Add(ShownText());
	Inputs.Add(Font.Size);
	Inputs.Add(static_cast<uint8>(Justification));
	Inputs.Add(ColorAndOpacity.GetSpecifiedColor());
	Inputs.AddPaintName(*this);
}

// Heights add up while the widest child sets the width: 100x20 and 60x50 give 100x70.
FVector2D UScrollBox::ComputeDesiredSize() const
{
	FVector2D Size(0.0f, 0.0f);
	for (const UPanelSlot* Each : GetSlots())
	{
		if (!Each->Content || !SlateVisibility::TakesSpace(Each->Content->GetVisibility())) continue;
		const FVector2D Padded = Each->Content->GetDesiredSize() + Each->GetPadding().GetDesiredSize();
		Size.X = std::max(Size.X, Padded.X);
		Size.Y += Padded.Y;
	}
	return Size;
}

void UScrollBox::ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const
{
	const FVector2D Area = MyGeometry.GetLocalSize();
	// How far the content can scroll: 500 of content in a box of 200 gives 300, so an offset of
	// 350 starts the first child at -300. Content that fits gives 0, and any offset is ignored.
	const float Beyond = std::max(0.0f, ComputeDesiredSize().Y - Area.Y);
	float Y = -std::clamp(ScrollOffset, 0.0f, Beyond);
	for (const UPanelSlot* Each : GetSlots())
	{
		if (!Each->Content || !SlateVisibility::TakesSpace(Each->Content->GetVisibility())) continue;
		const float Height = Each->Content->GetDesiredSize().Y + Each->GetPadding().GetDesiredSize().Y;
		FVector2D Offset, Size;
		// The strip is exactly as high as the child and its padding, so vertical alignment has no
		// free room here and only the horizontal one shows.
		AlignChild(FVector2D(Area.X, Height), Each->Content->GetDesiredSize(), Each, Offset, Size);
		// Children wholly outside the box are left out.
		if (Y + Height > 0.0f && Y < Area.Y) OutChildren.Add(ArrangeChild(MyGeometry, Each->Content, Offset + FVector2D(0.0f, Y), Size));
		// Children left out still advance Y, or those after them would slide up.
		Y += Height;
	}
}

void UScrollBox::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.Add(ScrollOffset);
}

UUniformGridSlot* UUniformGridPanel::AddChildToUniformGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
	// A refused child makes AddChild return null, and the cast passes that on, so callers must
	// expect null.
	UUniformGridSlot* GridSlot = Cast<UUniformGridSlot>(AddChild(Content));
	if (GridSlot)
	{
		GridSlot->SetRow(InRow);
		GridSlot->SetColumn(InColumn);
	}
	return GridSlot;
}

// The grid reaches to the highest index in use, not to the number of children: a single child in
// row 2, column 0 makes 3 rows and 1 column. Negative indices count as 0, and a grid with nothing
// that takes space has 0 of each.
void UUniformGridPanel::CountCells(int32& OutColumns, int32& OutRows) const
{
	OutColumns = 0;
	OutRows = 0;
	for (const UPanelSlot* Each : GetSlots())
	{
		const UUniformGridSlot* Cell = Cast<UUniformGridSlot>(Each);
		if (!Cell || !Each->Content || !SlateVisibility::TakesSpace(Each->Content->GetVisibility())) continue;
		OutColumns = std::max(OutColumns, std::max(0, Cell->GetColumn()) + 1);
		OutRows = std::max(OutRows, std::max(0, Cell->GetRow()) + 1);
	}
}

FVector2D UUniformGridPanel::ComputeDesiredSize() const
{
	int32 Columns, Rows;
	CountCells(Columns, Rows);
	// Every cell gets the size of the largest padded child, so 3 columns and 2 rows with a largest
	// child of 50x20 need 150x40.
	FVector2D Cell(0.0f, 0.0f);
	for (const UPanelSlot* Each : GetSlots())
	{
		if (!Each->Content || !SlateVisibility::TakesSpace(Each->Content->GetVisibility())) continue;
		const FVector2D Padded = Each->Content->GetDesiredSize() + SlotPadding.GetDesiredSize();
		Cell.X = std::max(Cell.X, Padded.X);
		Cell.Y = std::max(Cell.Y, Padded.Y);
	}
	return FVector2D(Cell.X * static_cast<float>(Columns), Cell.Y * static_cast<float>(Rows));
}

void UUniformGridPanel::ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const
{
	int32 Columns, Rows;
	CountCells(Columns, Rows);
	// Without cells the division below would be by zero.
	if (Columns == 0 || Rows == 0) return;
	// Cells share the actual size, whatever was desired: 300x100 with 3 columns and 2 rows gives
	// cells of 100x50.
	const FVector2D Cell = MyGeometry.GetLocalSize() / FVector2D(static_cast<float>(Columns), static_cast<float>(Rows));
	for (const UPanelSlot* Each : GetSlots())
	{
		const UUniformGridSlot* GridSlot = Cast<UUniformGridSlot>(Each);
		if (!GridSlot || !Each->Content) continue;
		// The slot padding of the grid around every cell, then the cell slot's own alignment.
		FVector2D Offset, Size;
		const FVector2D Padded = Cell - SlotPadding.GetDesiredSize();
		// Padding larger than the cell leaves an empty area, not a negative one. With a cell of
		// 100x50 and padding 5 on all sides, the child gets 90x40, and in column 2 its area starts
		// at x 205.
		const FVector2D Inner(std::max(0.0f, Padded.X), std::max(0.0f, Padded.Y));
		AlignChild(Inner, Each->Content->GetDesiredSize(), Each, Offset, Size);
		const FVector2D Origin(Cell.X * static_cast<float>(std::max(0, GridSlot->GetColumn())) + SlotPadding.Left,
			Cell.Y * static_cast<float>(std::max(0, GridSlot->GetRow())) + SlotPadding.Top);
		OutChildren.Add(ArrangeChild(MyGeometry, Each->Content, Origin + Offset, Size));
	}
}

void UUniformGridPanel::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.Add(SlotPadding);
	for (const UPanelSlot* Each : GetSlots())
	{
		const UUniformGridSlot* Cell = Cast<UUniformGridSlot>(Each);
		// Recording whether the slot is a grid slot tells one without a row and column apart from
		// one whose values follow.
		Inputs.Add(Cell != nullptr);
		if (!Cell) continue;
		Inputs.Add(Cell->GetRow());
		Inputs.Add(Cell->GetColumn());
	}
}
