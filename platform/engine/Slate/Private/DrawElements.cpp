/*
 * Collects box and text draw elements in the order they are added and prints them one per line.
 * Both Add methods fill the common fields through MakeElement, then set the one field particular
 * to their kind.
 */
#include "Rendering/DrawElements.h"

namespace
{
FSlateDrawElement MakeElement(
	ESlateDrawElementKind Kind, int32 Layer, const FString& Widget, const FVector2D& Position, const FVector2D& Size, const FLinearColor& Tint)
{
	FSlateDrawElement Element;
	Element.Kind = Kind;
	Element.Layer = Layer;
	Element.Widget = Widget;
	Element.Position = Position;
	Element.Size = Size;
	Element.Tint = Tint;
	return Element;
}
}

// The returned reference lets the caller adjust the new element, but it points into the array, so
// a later add may invalidate it.
FSlateDrawElement& FSlateWindowElementList::AddBox(
	int32 Layer, const FString& Widget, const FVector2D& Position, const FVector2D& Size, const FString& Resource, const FLinearColor& Tint)
{
	Elements.Add(MakeElement(ESlateDrawElementKind::Box, Layer, Widget, Position, Size, Tint));
	Elements.Last().Resource = Resource;
	return Elements.Last();
}

FSlateDrawElement& FSlateWindowElementList::AddText(
	int32 Layer, const FString& Widget, const FVector2D& Position, const FVector2D& Size, const FString& Text, const FLinearColor& Tint)
{
	Elements.Add(MakeElement(ESlateDrawElementKind::Text, Layer, Widget, Position, Size, Tint));
	Elements.Last().Text = Text;
	return Elements.Last();
}

// Lines follow the order of adding; the layer is printed, not sorted by.
FString FSlateWindowElementList::Dump() const
{
	FString Out;
	for (const FSlateDrawElement& E : Elements)
	{
		const bool bText = E.Kind == ESlateDrawElementKind::Text;
		// Text is quoted, so a label reading - differs from a box without a resource.
		const FString What = bText ? FString::Printf(TEXT("\"%s\""), *E.Text) : (E.Resource.IsEmpty() ? FString(TEXT("-")) : E.Resource);
		Out +=
			FString::Printf(TEXT("%3d %s %s (%.1f, %.1f) %.1fx%.1f %s tint (%.2f, %.2f, %.2f, %.2f)\n"), E.Layer, bText ? TEXT("text") : TEXT("box "),
				*E.Widget, E.Position.X, E.Position.Y, E.Size.X, E.Size.Y, *What, E.Tint.R, E.Tint.G, E.Tint.B, E.Tint.A);
	}
	return Out;
}
