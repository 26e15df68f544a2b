// Child geometry through layout offsets, the DPI scale and render
// transforms about a pivot; hit tests on transformed rectangles; the dump.
#include "Layout/Geometry.h"
#include "Rendering/DrawElements.h"

#include <gtest/gtest.h>

// Builds three generations of geometry, so an error in the order of composition shows up as a
// wrong absolute position.
TEST(SlateGeometry, ChildrenAccumulateOffsetsScaleAndRenderTransformsAboutTheirPivot)
{
	// A window at DPI 2: local 100 x 50 is 200 x 100 on screen.
	const FGeometry Window(FVector2D(100.0f, 50.0f), FVector2D(0.0f, 0.0f), 2.0f, 2.0f);
	const FGeometry Child = Window.MakeChild(FVector2D(10.0f, 5.0f), FVector2D(20.0f, 20.0f));
	// The offset (10, 5) is in the window's local units, so scale 2 doubles it, as it does the
	// size.
	EXPECT_EQ(Child.GetAbsolutePosition(), FVector2D(20.0f, 10.0f));
	EXPECT_EQ(Child.GetAbsoluteSize(), FVector2D(40.0f, 40.0f));
	EXPECT_EQ(Child.GetLayoutScale(), 2.0f);

	// Half size about the middle: the centre stays, the corner moves in by a quarter.
	const FSlateRenderTransform Half(FVector2D(0.5f, 0.5f), FVector2D(0.0f, 0.0f));
	const FGeometry Shrunk = Window.MakeChild(FVector2D(10.0f, 5.0f), FVector2D(20.0f, 20.0f), &Half);
	EXPECT_EQ(Shrunk.LocalToAbsolute(FVector2D(10.0f, 10.0f)), Child.LocalToAbsolute(FVector2D(10.0f, 10.0f)));
	// The pivot is (10, 10) local; halving about it leaves a translation of (5, 5). With the
	// offset that is (15, 10), doubled by the window to (30, 20).
	EXPECT_EQ(Shrunk.GetAbsolutePosition(), FVector2D(30.0f, 20.0f));
	EXPECT_EQ(Shrunk.GetLayoutScale(), 2.0f) << "render transforms leave the layout scale";

	// With scale 1 and a pivot at the corner, only the translation acts. The parent's accumulated
	// scale is 0.5 * 2 = 1, so (30, 20) moves by exactly (5, -5).
	const FSlateRenderTransform Moved(FVector2D(1.0f, 1.0f), FVector2D(5.0f, -5.0f));
	const FGeometry Grandchild = Shrunk.MakeChild(FVector2D(0.0f, 0.0f), FVector2D(4.0f, 4.0f), &Moved, FVector2D(0.0f, 0.0f));
	EXPECT_EQ(Grandchild.GetAbsolutePosition(), FVector2D(35.0f, 15.0f)) << "(5, -5) local, at the parent's scale 1";
}

TEST(SlateGeometry, HitTestsFollowTheTransformAndNothingHitsAWidgetScaledToZero)
{
	const FGeometry Window(FVector2D(100.0f, 100.0f), FVector2D(0.0f, 0.0f));
	const FSlateRenderTransform Half(FVector2D(0.5f, 0.5f), FVector2D(0.0f, 0.0f));
	// Halving 40 x 40 about its centre (20, 20) leaves the square from 10 to 30 on both axes.
	const FGeometry Shrunk = Window.MakeChild(FVector2D(0.0f, 0.0f), FVector2D(40.0f, 40.0f), &Half);
	struct FCase
	{
		// The first two points are opposite corners and count as hits because edges are included;
		// the other two lie 0.1 outside the left and right edges.
		FVector2D Point;
		bool bHit;
	} Cases[] = {{{10.0f, 10.0f}, true}, {{30.0f, 30.0f}, true}, {{9.9f, 20.0f}, false}, {{30.1f, 20.0f}, false}};
	for (const FCase& Case : Cases) EXPECT_EQ(Shrunk.IsUnderLocation(Case.Point), Case.bHit) << Case.Point.X;

	const FSlateRenderTransform Zero(FVector2D(0.0f, 0.0f), FVector2D(0.0f, 0.0f));
	// The point (20, 20) is where the widget collapses to, so it would map back to local (0, 0)
	// and hit if zero scales were not refused first.
	EXPECT_FALSE(Window.MakeChild(FVector2D(0.0f, 0.0f), FVector2D(40.0f, 40.0f), &Zero).IsUnderLocation(FVector2D(20.0f, 20.0f)));
}

TEST(SlatePaintRecord, DumpsOneLinePerElementInPaintOrder)
{
	FSlateWindowElementList List;
	// The frame number does not appear in the expected dump.
	List.Reset(7);
	List.AddBox(1, TEXT("Menu.Logo"), FVector2D(10.0f, 20.0f), FVector2D(30.0f, 40.0f), TEXT("T_Logo"), FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));
	List.AddText(2, TEXT("Menu.Text"), FVector2D(0.0f, 0.0f), FVector2D(12.0f, 24.0f), TEXT("Fly"), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	// An empty resource name is expected to print as a dash, so each line keeps the same fields.
	List.AddBox(3, TEXT("Menu.Empty"), FVector2D(0.0f, 0.0f), FVector2D(1.0f, 1.0f), FString(), FLinearColor(1.0f, 1.0f, 1.0f, 0.45f));
	// The whole string is compared, so spacing, decimals and the final line break are part of the
	// format: one decimal for rectangles and two for tints.
	EXPECT_EQ(List.Dump(),
		FString(TEXT("  1 box  Menu.Logo (10.0, 20.0) 30.0x40.0 T_Logo tint (1.00, 0.50, 0.00, 1.00)\n"
					 "  2 text Menu.Text (0.0, 0.0) 12.0x24.0 \"Fly\" tint (1.00, 1.00, 1.00, 1.00)\n"
					 "  3 box  Menu.Empty (0.0, 0.0) 1.0x1.0 - tint (1.00, 1.00, 1.00, 0.45)\n")));
}
