#pragma once

// What a widget's visibility means to painting and hit testing.

#include "CoreMinimal.h"

enum class ESlateVisibility : uint8
{
	Visible,
	// Takes no space and is not painted.
	Collapsed,
	// Takes its space but is not painted.
	Hidden,
	// Painted; neither it nor its children take hits.
	HitTestInvisible,
	// Painted; it takes no hits, its children may.
	SelfHitTestInvisible
};

namespace SlateVisibility
{
inline bool IsPainted(ESlateVisibility V)
{
	return V != ESlateVisibility::Collapsed && V != ESlateVisibility::Hidden;
}
inline bool TakesSpace(ESlateVisibility V)
{
	return V != ESlateVisibility::Collapsed;
}
inline bool IsHitTestable(ESlateVisibility V)
{
	return V == ESlateVisibility::Visible;
}
inline bool AreChildrenHitTestable(ESlateVisibility V)
{
	return IsPainted(V) && V != ESlateVisibility::HitTestInvisible;
}
const TCHAR* ToString(ESlateVisibility V);
}
