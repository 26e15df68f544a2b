/*
 * Checks the math types against hand-worked numbers and against slower or more direct routes to
 * the same result. Rotators, quaternions, matrices and transforms are converted into each other
 * and must agree within a tolerance, while a few results must match bit for bit. The rest covers
 * bounding boxes, the half-precision float in both directions, byte-packed normals and quaternion
 * blending. The tests share no state, only the vector comparison helper.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Compares within 1e-4 and prints the actual components. It uses EXPECT, so a mismatch is reported
// and the calling test carries on.
void ExpectVector(const FVector& Actual, const FVector& Expected)
{
	EXPECT_TRUE(Actual.Equals(Expected, 1e-4f)) << Actual.X << " " << Actual.Y << " " << Actual.Z;
}
}

TEST(RotatorTest, AxesFollowPitchUpYawRightRollRightDown)
{
	ExpectVector(FRotator(0, 90, 0).Vector(), FVector(0, 1, 0));
	ExpectVector(FRotator(90, 0, 0).Vector(), FVector(0, 0, 1));
	// A roll of 90 degrees tips the right axis down: +Y ends at -Z.
	ExpectVector(FRotator(0, 0, 90).RotateVector(FVector(0, 1, 0)), FVector(0, 0, -1));
	ExpectVector(FRotator(0, 90, 0).Quaternion().RotateVector(FVector(1, 0, 0)), FVector(0, 1, 0));
	// Looking straight up leaves yaw open, so the direction is compared after the round trip and
	// not the angles.
	ExpectVector(FVector(0, 0, 5).ToOrientationRotator().Vector(), FVector(0, 0, 1));
}

TEST(RotatorTest, QuaternionRoundTrip)
{
	for (const FRotator& R : {FRotator(10, 20, 30), FRotator(-80, 170, -45), FRotator(0, -135, 179), FRotator(89, 0, 0)})
	{
		// The angles can come back unchanged because each pitch lies inside -90 to 90; 89 comes
		// close to the pole, where yaw and roll merge.
		const FRotator Back = R.Quaternion().Rotator();
		EXPECT_TRUE(Back.Equals(R, 1e-2f)) << Back.Pitch << " " << Back.Yaw << " " << Back.Roll;
		ExpectVector(FQuat(R).RotateVector(FVector(1, 2, 3)), FRotationMatrix(R).TransformVector(FVector(1, 2, 3)));
	}
}

// Rotator() keeps its last answer: asked in turns, also for quaternions that
// differ only in the sign of a zero, each answer is that of its own quaternion.
TEST(RotatorTest, QuaternionRotatorIsThatOfItsOwnQuaternionInAnyOrder)
{
	const FQuat Quats[] = {FQuat(0, 0, 0, 1), FQuat(-0.0f, 0, 0, 1), FRotator(10, 20, 30).Quaternion(), FQuat(0, 0, 0, 1),
		FRotator(-80, 170, -45).Quaternion(), FRotator(10, 20, 30).Quaternion(), FQuat(-0.0f, 0, 0, 1)};
	for (const FQuat& Quat : Quats)
	{
		// The matrix route computes the answer afresh and serves as the reference. The bytes are
		// compared because == treats 0 and -0 as equal and would hide an answer kept from the
		// other quaternion.
		const FRotator Expected = FQuatRotationMatrix(Quat).Rotator();
		const FRotator Actual = Quat.Rotator();
		EXPECT_EQ(std::memcmp(&Actual, &Expected, sizeof(FRotator)), 0) << Quat.X << " " << Quat.W;
	}
}

TEST(TransformTest, MatrixWithNegativeDeterminantGivesNegativeXScale)
{
	// A mirror in X combined with a 90 degree yaw, non-uniform scale and a translation.
	const FMatrix Source = FScaleMatrix(FVector(-2, 3, 4)) * FRotationMatrix(FRotator(0, 90, 0)) * FTranslationMatrix(FVector(1, 2, 3));
	// Scale contributes -2 * 3 * 4 = -24; rotation and translation leave the determinant as it is.
	ASSERT_LT(Source.Determinant(), 0.0f);

	const FTransform Transform(Source);
	// Axis lengths alone would give 2, 3, 4. The sign of the determinant shows that one axis is
	// mirrored, and the minus goes to X.
	ExpectVector(Transform.GetScale3D(), FVector(-2, 3, 4));
	ExpectVector(Transform.GetTranslation(), FVector(1, 2, 3));
	EXPECT_TRUE(Transform.ToMatrixWithScale().Equals(Source, 1e-4f));
	ExpectVector(Transform.TransformPosition(FVector(1, 1, 1)), Source.TransformPosition(FVector(1, 1, 1)).ToVector());
}

TEST(TransformTest, CompositionMatchesTheMatrixProduct)
{
	// A child turned by a quarter turn under a non-uniformly scaled parent: no shear arises.
	const FTransform Child(FRotator(0, 90, 0), FVector(10, 0, 0), FVector(2));
	const FTransform Parent(FRotator(20, -60, 10), FVector(0, 5, 7), FVector(1, 2, 3));
	// The left operand applies first: a point goes through Child, then through Parent, in the same
	// order as in the matrix product below.
	const FTransform World = Child * Parent;
	ExpectVector(World.TransformPosition(FVector(1, 2, 3)),
		(Child.ToMatrixWithScale() * Parent.ToMatrixWithScale()).TransformPosition(FVector(1, 2, 3)).ToVector());
	const FTransform Turned(FRotator(0, 30, 0), FVector(10, 0, 0), FVector(2));
	const FTransform Uniform = Turned * FTransform(FRotator(0, 90, 0), FVector(1, 1, 1), FVector(3));
	// Traced by hand: (1, 0, 0) is scaled to (2, 0, 0), turned by 30 degrees to (1.732, 1, 0) and
	// moved to (11.732, 1, 0). The second transform scales that to (35.196, 3, 0), turns it to
	// (-3, 35.196, 0) and moves it to (-2, 36.196, 1).
	ExpectVector(Uniform.TransformPosition(FVector(1, 0, 0)), FVector(-2, 1 + 3 * (10 + 2 * 0.8660254f), 1));
	// Taking the parent out of the product gives the child back, with a wider tolerance for the
	// extra rounding.
	EXPECT_TRUE(World.GetRelativeTransform(Parent).Equals(Child, 1e-3f));
}

TEST(TransformTest, MatrixWithScaleIsTheQuaternionsRowsTimesTheScaleToTheBit)
{
	const FTransform Cases[] = {FTransform::Identity, FTransform(FRotator(12.5f, -73.0f, 41.0f).Quaternion(), FVector(-0.1f, 3.3e3f, 17.0f)),
		FTransform(FRotator(30.0f, 200.0f, -5.0f).Quaternion(), FVector(1.0e6f, -1.0e6f, 0.25f), FVector(-1.0f, 2.5f, 0.125f))};
	for (const FTransform& Transform : Cases)
	{
		FMatrix Expected = FQuatRotationMatrix(Transform.GetRotation());
		// Each rotation row is multiplied by its own scale component. The result is compared by
		// bytes, so a rearranged calculation in ToMatrixWithScale that rounds differently fails
		// here.
		for (int32 I = 0; I < 3; ++I) Expected.SetAxis(I, Expected.GetScaledAxis(static_cast<EAxis::Type>(EAxis::X + I)) * Transform.GetScale3D()[I]);
		Expected.SetOrigin(Transform.GetTranslation());
		const FMatrix Made = Transform.ToMatrixWithScale();
		EXPECT_EQ(std::memcmp(&Made, &Expected, sizeof(FMatrix)), 0) << Transform.GetTranslation().X;
	}
}

TEST(MatrixTest, InverseAndSingularMatrix)
{
	const FMatrix M = FRotationTranslationMatrix(FRotator(10, 20, 30), FVector(4, 5, 6));
	EXPECT_TRUE((M * M.Inverse()).Equals(FMatrix::Identity, 1e-5f));
	// A matrix without an inverse yields the identity, so callers get finite numbers instead of a
	// division by zero.
	FMatrix Singular(ForceInit);
	EXPECT_TRUE(Singular.Inverse().Equals(FMatrix::Identity));
}

TEST(BoxTest, TouchingBoxesIntersectAndBoundsFollowTheBox)
{
	const FBox A(FVector(0, 0, 0), FVector(2, 2, 2));
	// A shared face at X = 2 counts as an intersection; a gap of 0.01 does not.
	EXPECT_TRUE(A.Intersect(FBox(FVector(2, 0, 0), FVector(3, 1, 1))));
	EXPECT_FALSE(A.Intersect(FBox(FVector(2.01f, 0, 0), FVector(3, 1, 1))));

	FBox Union = A + FBox(FVector(4, 0, 0), FVector(6, 2, 2));
	// The union reaches from (0, 0, 0) to (6, 2, 2). Centre and half size are both (3, 1, 1), and
	// the radius is the length of the half diagonal, sqrt(9 + 1 + 1).
	const FBoxSphereBounds Bounds(Union);
	ExpectVector(Bounds.Origin, FVector(3, 1, 1));
	ExpectVector(Bounds.BoxExtent, FVector(3, 1, 1));
	EXPECT_FLOAT_EQ(Bounds.SphereRadius, FMath::Sqrt(11.0f));

	FBox Grown;
	EXPECT_FALSE(Grown.IsValid);
	// The first point sets both corners. Were the empty box merged as if it held the origin, Min
	// would stay at zero.
	Grown += FVector(1, 2, 3);
	EXPECT_TRUE(Grown.IsValid);
	ExpectVector(Grown.Min, FVector(1, 2, 3));
	ExpectVector(Grown.Max, FVector(1, 2, 3));
}

TEST(BoxTest, TurnedBoundsPlusTheTranslationAreTheTransformedBoundsToTheBit)
{
	const FBoxSphereBounds Local(FVector(0.3f, -1.7f, 2.9f), FVector(1.1f, 0.4f, 3.3f), 3.6f);
	const struct
	{
		const char* Name;
		FTransform Transform;
	} Cases[] = {
		{"identity", FTransform::Identity},
		{"translated only", FTransform(FQuat::Identity, FVector(123.456f, -7.89f, 1.0e5f))},
		{"turned and translated", FTransform(FRotator(12.5f, -73.0f, 41.0f).Quaternion(), FVector(-0.1f, 3.3e3f, 17.0f))},
		{"scaled unevenly", FTransform(FRotator(0.0f, 90.0f, 0.0f).Quaternion(), FVector(5.0f, 6.0f, 7.0f), FVector(2.0f, 0.5f, 3.0f))},
		{"mirrored", FTransform(FRotator(30.0f, 0.0f, 0.0f).Quaternion(), FVector(1.0e6f, -1.0e6f, 0.25f), FVector(-1.0f, 1.0f, 1.0f))},
	};
	for (const auto& Case : Cases)
	{
		const FBoxSphereBounds Whole = Local.TransformBy(Case.Transform);
		FBoxSphereBounds Parts = Local.TurnBy(Case.Transform.GetRotation(), Case.Transform.GetScale3D());
		// The translation is added as a last, separate step. The bits agree only while TransformBy
		// rounds in the same order, which is what lets a turned result be reused for another
		// translation.
		Parts.Origin = Parts.Origin + Case.Transform.GetTranslation();
		EXPECT_EQ(std::memcmp(&Parts, &Whole, sizeof(FBoxSphereBounds)), 0) << Case.Name;
	}
}

TEST(Float16Test, TruncatesAndSaturates)
{
	struct FCase
	{
		float Input;
		uint16 Encoded;
	};
	const FCase Cases[] = {
		{1.0f, 0x3C00}, {-2.0f, 0xC000}, {1.0f + 1.0f / 1024.0f + 1.0f / 4096.0f, 0x3C01}, // extra mantissa bits are cut, not rounded
		{0.99999f, 0x3BFF}, {65504.0f, 0x7BFF}, {65535.0f, 0x7BFF}, {65536.0f, 0x7BFF}, {-1.0e9f, 0xFBFF}, {6.0e-5f, 0x0000}, // below 2^-14
		{-6.0e-5f, 0x8000}, {6.104e-5f, 0x0400}, // 2^-14 itself is kept
	};
	for (const FCase& Case : Cases) EXPECT_EQ(FFloat16(Case.Input).Encoded, Case.Encoded) << Case.Input;
	// Infinity saturates to the largest finite value like other large inputs, while NaN stays NaN.
	EXPECT_EQ(FFloat16(1.0f / 0.0f).Encoded, 0x7BFF);
	EXPECT_TRUE(FMath::IsNaN(FFloat16(std::nanf("")).GetFloat()));
	// 0.3 is 1.2 * 2^-2, and 0.2 * 1024 = 204.8 is cut to 204, which leaves 1228 / 4096.
	EXPECT_FLOAT_EQ(FFloat16(0.3f).GetFloat(), 0.2998046875f);
}

// Widening is exact for every encoding: zeros, denormals, normals,
// infinities and NaNs with their payload.
TEST(Float16Test, EveryEncodingWidensToItsExactValue)
{
	for (uint32 Bits = 0; Bits <= 0xFFFFu; ++Bits)
	{
		FFloat16 Half;
		Half.Encoded = static_cast<uint16>(Bits);
		const float Sign = (Bits & 0x8000u) ? -1.0f : 1.0f;
		const uint32 Exponent = (Bits >> 10) & 0x1Fu;
		const uint32 Mantissa = Bits & 0x3FFu;
		const float Value = Half.GetFloat();
		if (Exponent == 31)
		{
			// NaN compares unequal to itself, so this group is checked by its bits: the sign moves
			// up 16 places and the mantissa 13.
			uint32 Wide;
			std::memcpy(&Wide, &Value, sizeof(Wide));
			EXPECT_EQ(Wide, ((Bits & 0x8000u) << 16) | 0x7F800000u | (Mantissa << 13)) << Bits;
			continue;
		}
		// Exponent 0 has no implied leading bit and counts in steps of 2^-24. Otherwise 1024
		// stands for that bit: 0x3C00 has exponent 15 and mantissa 0, giving 1024 * 2^-10 = 1.
		const float Expected = Exponent == 0 ? Sign * std::ldexp(static_cast<float>(Mantissa), -24)
											 : Sign * std::ldexp(static_cast<float>(1024 + Mantissa), static_cast<int>(Exponent) - 25);
		// The sign is checked apart because 0 == -0 holds.
		ASSERT_EQ(std::signbit(Value), std::signbit(Expected)) << Bits;
		ASSERT_EQ(Value, Expected) << Bits;
	}
}

TEST(PackedNormalTest, PacksByTruncation)
{
	// The range -1 to 1 is spread over 0 to 255; zero falls on 127.5 and is cut to 127.
	const FPackedNormal N(FVector(-1, 0, 1));
	EXPECT_EQ(N.X, 0);
	EXPECT_EQ(N.Y, 127);
	EXPECT_EQ(N.Z, 255);
}

TEST(QuatTest, FastLerpBlendsAlongTheShorterArcUnnormalisedAndUnclamped)
{
	const FQuat A = FQuat::Identity;
	const FQuat B(0.0f, 0.0f, 1.0f, 0.0f); // a half turn about Z
	struct FCase
	{
		const char* Name;
		FQuat To;
		float Alpha;
		FQuat Expected;
	} Cases[] = {
		{"half way, unnormalised", B, 0.5f, FQuat(0.0f, 0.0f, 0.5f, 0.5f)},
		{"a target across the sphere keeps its sign, the current one flips", FQuat(0.0f, 0.0f, -1.0f, -0.01f), 0.5f,
			FQuat(0.0f, 0.0f, -0.5f, -0.505f)},
		{"past the end", B, 1.5f, FQuat(0.0f, 0.0f, 1.5f, -0.5f)},
	};
	for (const FCase& Case : Cases)
	{
		// In the second case the dot product is -0.01, so A is negated: W = -0.5 + 0.5 * -0.01 =
		// -0.505. In the third, A weighs 1 - 1.5 = -0.5 and the target 1.5, with no clamping.
		const FQuat Q = FQuat::FastLerp(A, Case.To, Case.Alpha);
		EXPECT_NEAR(Q.X, Case.Expected.X, 1e-6f) << Case.Name;
		EXPECT_NEAR(Q.Z, Case.Expected.Z, 1e-6f) << Case.Name;
		EXPECT_NEAR(Q.W, Case.Expected.W, 1e-6f) << Case.Name;
	}
}
