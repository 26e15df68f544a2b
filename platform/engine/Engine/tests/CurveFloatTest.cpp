/*
 * Builds curves from manifest JSON through the registered factory and checks their values on,
 * between and beyond the keys.
 */
#include "ContentAssetFixture.h"

#include "Curves/CurveFloat.h"
#include "UObject/Casts.h"

#include <gtest/gtest.h>

TEST(CurveFloatTest, KeysFromTheManifestInterpolateLinearlyAndHoldAtTheEnds)
{
	// Out of order and with a malformed key, which is skipped.
	UCurveFloat* Curve = Cast<UCurveFloat>(
		MakeAssetFromManifestEntry(TEXT("CurveFloat"), TEXT("CurveFixture"), R"({"keys": [[1.0, 3.0], [0.0, 1.0], ["x", 2], [2.0, 3.0]]})"));
	ASSERT_NE(Curve, nullptr);
	struct FCase
	{
		float Time;
		float Value;
	};
	// Between the keys (0, 1) and (1, 3), time 0.25 gives 1 + 0.25 * 2 = 1.5.
	const FCase Cases[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.25f, 1.5f}, {1.0f, 3.0f}, {1.5f, 3.0f}, {9.0f, 3.0f}};
	for (const FCase& Case : Cases) EXPECT_NEAR(Curve->GetFloatValue(Case.Time), Case.Value, 1e-6f) << "at " << Case.Time;

	UCurveFloat* Empty = Cast<UCurveFloat>(MakeAssetFromManifestEntry(TEXT("CurveFloat"), TEXT("EmptyCurveFixture"), R"({})"));
	ASSERT_NE(Empty, nullptr);
	// Without keys the curve is still made and reads as zero.
	EXPECT_EQ(Empty->GetFloatValue(0.5f), 0.0f);
}
