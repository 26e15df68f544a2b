/*
 * Plain value types that describe widget appearance, with defaults that make each usable as
 * constructed. A button style holds four independent brushes, and each brush holds its tint by
 * value and its resource by pointer.
 */
#pragma once

// The look of widgets as values: colours, image brushes, button styles and
// fonts. Nothing is drawn; widgets keep what they were given.

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Layout/Visibility.h"

class UObject;

struct FSlateColor
{
	FSlateColor() = default;
	// Not explicit, so a linear colour can be passed where an FSlateColor is expected.
	FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor), bSpecified(true) {}

	const FLinearColor& GetSpecifiedColor() const { return SpecifiedColor; }

	FLinearColor SpecifiedColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	// Tells a colour that was given from the default white, which has the same value as a chosen
	// white.
	bool bSpecified = false;
};

namespace ESlateBrushDrawType
{
// An unscoped enum inside a namespace: values are written with the namespace name yet still
// convert to integers.
enum Type : uint8
{
	NoDrawType,
	Box,
	Border,
	Image
};
}

namespace ESlateBrushTileType
{
enum Type : uint8
{
	NoTile,
	Horizontal,
	Vertical,
	Both
};
}

struct FSlateBrush
{
	UObject* GetResourceObject() const { return ResourceObject; }
	void SetResourceObject(UObject* Object) { ResourceObject = Object; }

	FVector2D ImageSize = FVector2D(32.0f, 32.0f);
	ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
	ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
	FSlateColor TintColor;
	// A plain pointer: copies of a brush share the object, and the brush neither owns it nor keeps
	// it alive.
	UObject* ResourceObject = nullptr;
};

struct FButtonStyle
{
	// The setters copy the brush and return the style itself, so calls can be chained; later
	// changes to the caller's brush have no effect here.
	FButtonStyle& SetNormal(const FSlateBrush& Brush)
	{
		Normal = Brush;
		return *this;
	}
	FButtonStyle& SetHovered(const FSlateBrush& Brush)
	{
		Hovered = Brush;
		return *this;
	}
	FButtonStyle& SetPressed(const FSlateBrush& Brush)
	{
		Pressed = Brush;
		return *this;
	}
	FButtonStyle& SetDisabled(const FSlateBrush& Brush)
	{
		Disabled = Brush;
		return *this;
	}

	FSlateBrush Normal;
	FSlateBrush Hovered;
	FSlateBrush Pressed;
	FSlateBrush Disabled;
};

struct FSlateFontInfo
{
	int32 Size = 24;
};

// These names land in the enclosing scope, so the prefix keeps them apart from the vertical ones.
enum EHorizontalAlignment : uint8
{
	HAlign_Fill,
	HAlign_Left,
	HAlign_Center,
	HAlign_Right
};

enum EVerticalAlignment : uint8
{
	VAlign_Fill,
	VAlign_Top,
	VAlign_Center,
	VAlign_Bottom
};

namespace ETextJustify
{
enum Type : uint8
{
	Left,
	Center,
	Right
};
}
