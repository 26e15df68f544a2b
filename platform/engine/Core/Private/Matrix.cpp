/*
 * Implements 4x4 matrix arithmetic, inversion and the builders for rotation, scale and
 * translation. Vectors are rows multiplied from the left, so rows 0 to 2 hold the images of the X,
 * Y and Z axes, and in a product the left matrix acts first. The builders fill these rows through
 * SetAxis and SetOrigin, and Rotator reads them back into angles using the same sign conventions
 * as FRotationMatrix. Changing a sign or the row order in one place therefore breaks the others.
 */
#include "Math/Matrix.h"

#include <utility>

FMatrix::FMatrix(EForceInit)
{
	for (auto& Row : M)
		for (float& V : Row) V = 0.0f;
}

FMatrix::FMatrix(const FPlane& InX, const FPlane& InY, const FPlane& InZ, const FPlane& InW)
{
	const FPlane* Rows[4] = {&InX, &InY, &InZ, &InW};
	for (int32 R = 0; R < 4; ++R)
	{
		M[R][0] = Rows[R]->X;
		M[R][1] = Rows[R]->Y;
		M[R][2] = Rows[R]->Z;
		M[R][3] = Rows[R]->W;
	}
}

// The last column is 0 for the axes and 1 for the origin, so transforming a vector with W = 0
// ignores the translation and one with W = 1 receives it.
FMatrix::FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
	: FMatrix(FPlane(InX, 0.0f), FPlane(InY, 0.0f), FPlane(InZ, 0.0f), FPlane(InW, 1.0f))
{
}

FMatrix FMatrix::operator*(const FMatrix& Other) const
{
	// Sums go into a separate matrix because each element of M is still needed for later columns,
	// also when Other is this same matrix.
	FMatrix Result(ForceInit);
	for (int32 I = 0; I < 4; ++I)
		for (int32 J = 0; J < 4; ++J)
		{
			float Sum = 0.0f;
			for (int32 K = 0; K < 4; ++K) Sum += M[I][K] * Other.M[K][J];
			Result.M[I][J] = Sum;
		}
	return Result;
}

FMatrix FMatrix::operator*(float Scale) const
{
	FMatrix Result(*this);
	for (auto& Row : Result.M)
		for (float& V : Row) V *= Scale;
	return Result;
}

FMatrix FMatrix::operator+(const FMatrix& Other) const
{
	FMatrix Result(*this);
	for (int32 I = 0; I < 4; ++I)
		for (int32 J = 0; J < 4; ++J) Result.M[I][J] += Other.M[I][J];
	return Result;
}

// Compares exactly, so rounding differences count; Equals is the tolerant form.
bool FMatrix::operator==(const FMatrix& Other) const
{
	for (int32 I = 0; I < 4; ++I)
		for (int32 J = 0; J < 4; ++J)
			if (M[I][J] != Other.M[I][J]) return false;
	return true;
}

bool FMatrix::Equals(const FMatrix& Other, float Tolerance) const
{
	for (int32 I = 0; I < 4; ++I)
		for (int32 J = 0; J < 4; ++J)
			if (FMath::Abs(M[I][J] - Other.M[I][J]) > Tolerance) return false;
	return true;
}

FVector4 FMatrix::TransformFVector4(const FVector4& V) const
{
	FVector4 Result;
	// Each result component is the dot product of V with a column, which makes V a row vector.
	for (int32 J = 0; J < 4; ++J) Result[J] = V.X * M[0][J] + V.Y * M[1][J] + V.Z * M[2][J] + V.W * M[3][J];
	return Result;
}

FMatrix FMatrix::GetTransposed() const
{
	FMatrix Result(ForceInit);
	for (int32 I = 0; I < 4; ++I)
		for (int32 J = 0; J < 4; ++J) Result.M[I][J] = M[J][I];
	return Result;
}

namespace
{
// Determinant of a 3x3 matrix given row by row, expanded along its first row.
float Det3(float A, float B, float C, float D, float E, float F, float G, float H, float I)
{
	return A * (E * I - F * H) - B * (D * I - F * G) + C * (D * H - E * G);
}

// Cofactor of element (Row, Col) of a 4x4 matrix: the minor of the other
// rows and columns in ascending order.
float Cofactor(const float M[4][4], int32 Row, int32 Col)
{
	// Entry N lists the indices other than N, which removes the chosen row or column.
	static constexpr int32 Others[4][3] = {{1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
	const int32* R = Others[Row];
	const int32* C = Others[Col];
	const float Minor =
		Det3(M[R[0]][C[0]], M[R[0]][C[1]], M[R[0]][C[2]], M[R[1]][C[0]], M[R[1]][C[1]], M[R[1]][C[2]], M[R[2]][C[0]], M[R[2]][C[1]], M[R[2]][C[2]]);
	// Signs alternate like a chessboard: elements whose row and column sum to an odd number are
	// negated.
	return ((Row + Col) & 1) ? -Minor : Minor;
}
// Cofactor with the row and column known when compiled: the same sums, without looking up the indices.
template <int32 Row, int32 Col>
float CofactorOf(const float M[4][4])
{
	// Picks the three indices other than Row in ascending order, matching the Others table: Row 1
	// gives 0, 2 and 3.
	constexpr int32 R0 = Row == 0 ? 1 : 0, R1 = Row <= 1 ? 2 : 1, R2 = Row <= 2 ? 3 : 2;
	constexpr int32 C0 = Col == 0 ? 1 : 0, C1 = Col <= 1 ? 2 : 1, C2 = Col <= 2 ? 3 : 2;
	const float Minor = Det3(M[R0][C0], M[R0][C1], M[R0][C2], M[R1][C0], M[R1][C1], M[R1][C2], M[R2][C0], M[R2][C1], M[R2][C2]);
	return ((Row + Col) & 1) ? -Minor : Minor;
}

// Fills one output row by a fold over the column indices. AllCofactors folds over the rows in the
// same way, so all 16 index pairs are fixed at compile time.
template <int32 Row, int32... Cols>
void CofactorsOfRow(const float M[4][4], float Out[4], std::integer_sequence<int32, Cols...>)
{
	((Out[Cols] = CofactorOf<Row, Cols>(M)), ...);
}

// Each cofactor of the matrix: Out[Row][Col].
template <int32... Rows>
void AllCofactors(const float M[4][4], float Out[4][4], std::integer_sequence<int32, Rows...>)
{
	(CofactorsOfRow<Rows>(M, Out[Rows], std::make_integer_sequence<int32, 4>()), ...);
}
}

float FMatrix::Determinant() const
{
	float Det = 0.0f;
	// Expands along the first row. The alternating sign is already inside Cofactor, so the terms
	// are simply added.
	for (int32 J = 0; J < 4; ++J) Det += M[0][J] * Cofactor(M, 0, J);
	return Det;
}

// Uses only the upper-left 3x3 part, so translation has no effect. A negative result means that
// the axes are mirrored.
float FMatrix::RotDeterminant() const
{
	return Det3(M[0][0], M[0][1], M[0][2], M[1][0], M[1][1], M[1][2], M[2][0], M[2][1], M[2][2]);
}

FMatrix FMatrix::Inverse() const
{
	// The first row's cofactors give the determinant (as Determinant() sums
	// them) and the inverse's first column: each is worked out once.
	float Cofactors[4][4];
	AllCofactors(M, Cofactors, std::make_integer_sequence<int32, 4>());
	float Det = 0.0f;
	for (int32 J = 0; J < 4; ++J) Det += M[0][J] * Cofactors[0][J];
	// A zero, infinite or NaN determinant gives no usable division. The caller then receives a
	// default-constructed matrix and no other sign of failure.
	if (Det == 0.0f || !FMath::IsFinite(Det)) return FMatrix();
	FMatrix Result(ForceInit);
	// Swapping the indices transposes the cofactors, and dividing by the determinant completes the
	// inverse. For a diagonal of 2, 1, 1, 1 the determinant is 2 and the first cofactor 1, so the
	// first element becomes 0.5.
	for (int32 I = 0; I < 4; ++I)
		for (int32 J = 0; J < 4; ++J) Result.M[J][I] = Cofactors[I][J] / Det;
	return Result;
}

// Returns a row with its scale still in it. An axis other than X, Y or Z gives the zero vector.
FVector FMatrix::GetScaledAxis(EAxis::Type Axis) const
{
	switch (Axis)
	{
	case EAxis::X:
		return {M[0][0], M[0][1], M[0][2]};
	case EAxis::Y:
		return {M[1][0], M[1][1], M[1][2]};
	case EAxis::Z:
		return {M[2][0], M[2][1], M[2][2]};
	default:
		return FVector::ZeroVector;
	}
}

void FMatrix::GetScaledAxes(FVector& X, FVector& Y, FVector& Z) const
{
	X = GetScaledAxis(EAxis::X);
	Y = GetScaledAxis(EAxis::Y);
	Z = GetScaledAxis(EAxis::Z);
}

void FMatrix::SetAxis(int32 Index, const FVector& Axis)
{
	// Row 3 is refused because it holds the origin. The fourth column of the chosen row is left as
	// it was.
	check(Index >= 0 && Index < 3);
	M[Index][0] = Axis.X;
	M[Index][1] = Axis.Y;
	M[Index][2] = Axis.Z;
}

FVector FMatrix::GetScaleVector(float Tolerance) const
{
	FVector Scale;
	for (int32 I = 0; I < 3; ++I)
	{
		const float Squared = M[I][0] * M[I][0] + M[I][1] * M[I][1] + M[I][2] * M[I][2];
		// Tolerance is compared with the squared length, not the length. A row of (0, 3, 4) has
		// square 25 and scale 5, while a row at or below the tolerance reports 0.
		Scale[I] = Squared > Tolerance ? FMath::Sqrt(Squared) : 0.0f;
	}
	return Scale;
}

FRotator FMatrix::Rotator() const
{
	// Pitch and yaw can be read from the X axis alone, because roll turns about that axis and does
	// not move it.
	const FVector AxisX = GetUnitAxis(EAxis::X);
	const FVector AxisY = GetUnitAxis(EAxis::Y);
	// The square root is never negative, which keeps pitch between -90 and 90. Roll must stay 0 in
	// Result until Unrolled has been built from it.
	FRotator Result(FMath::RadiansToDegrees(FMath::Atan2(AxisX.Z, FMath::Sqrt(AxisX.X * AxisX.X + AxisX.Y * AxisX.Y))),
		FMath::RadiansToDegrees(FMath::Atan2(AxisX.Y, AxisX.X)), 0.0f);
	// Roll: where the right axis went, measured in the frame of the same pitch and yaw without roll.
	const FMatrix Unrolled = FRotationMatrix(Result);
	const FVector RightNoRoll = Unrolled.GetScaledAxis(EAxis::Y);
	const FVector UpNoRoll = Unrolled.GetScaledAxis(EAxis::Z);
	// Positive roll tips the right axis downwards, hence the minus sign. With no pitch or yaw and
	// a roll of 90, AxisY is (0, 0, -1), so the arguments are 1 and 0 and the result is 90.
	Result.Roll = FMath::RadiansToDegrees(FMath::Atan2(-(AxisY | UpNoRoll), AxisY | RightNoRoll));
	return Result;
}

FTranslationMatrix::FTranslationMatrix(const FVector& Delta)
{
	// Only the origin is written; the other elements come from the default constructor of FMatrix.
	SetOrigin(Delta);
}

FScaleMatrix::FScaleMatrix(const FVector& Scale)
{
	M[0][0] = Scale.X;
	M[1][1] = Scale.Y;
	M[2][2] = Scale.Z;
}

FMatrix FRotationMatrix::MakeFromX(const FVector& XAxis)
{
	const FVector NewX = XAxis.GetSafeNormal();
	// The cross product below vanishes when X is parallel to the helper axis, so world X replaces
	// world Z when NewX points almost straight up or down. An input of (0, 0, 5) gives NewY (0,
	// -1, 0) and NewZ (1, 0, 0).
	const FVector Up = FMath::Abs(NewX.Z) < (1.0f - KINDA_SMALL_NUMBER) ? FVector(0.0f, 0.0f, 1.0f) : FVector(1.0f, 0.0f, 0.0f);
	const FVector NewY = (Up ^ NewX).GetSafeNormal();
	// NewX and NewY are perpendicular unit vectors, so their product already has unit length.
	const FVector NewZ = NewX ^ NewY;
	return FMatrix(NewX, NewY, NewZ, FVector::ZeroVector);
}

FRotationMatrix::FRotationMatrix(const FRotator& Rotation)
{
	float SP, CP, SY, CY, SR, CR;
	FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(Rotation.Pitch));
	FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(Rotation.Yaw));
	FMath::SinCos(&SR, &CR, FMath::DegreesToRadians(Rotation.Roll));
	// Rows are roll(X), then pitch(Y), then yaw(Z) applied to the unit axes.
	SetAxis(0, FVector(CP * CY, CP * SY, SP));
	// This row carries the sign that Rotator undoes: its Z part is -SR * CP, so a positive roll
	// lowers the right axis while CP is positive.
	SetAxis(1, FVector(SR * SP * CY - CR * SY, SR * SP * SY + CR * CY, -SR * CP));
	SetAxis(2, FVector(-(CR * SP * CY + SR * SY), CY * SR - CR * SP * SY, CR * CP));
}

FQuatRotationMatrix::FQuatRotationMatrix(const FQuat& Q)
{
	// Q must have unit length, as nothing here normalises it. A quarter turn about Z has Z and W
	// near 0.7071, so ZZ and WZ are both 1 and row 0 becomes (0, 1, 0).
	const float X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
	const float XX = Q.X * X2, XY = Q.X * Y2, XZ = Q.X * Z2;
	const float YY = Q.Y * Y2, YZ = Q.Y * Z2, ZZ = Q.Z * Z2;
	const float WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;
	// Row i is the image of axis i (the transpose of the column-vector rotation).
	SetAxis(0, FVector(1.0f - (YY + ZZ), XY + WZ, XZ - WY));
	SetAxis(1, FVector(XY - WZ, 1.0f - (XX + ZZ), YZ + WX));
	SetAxis(2, FVector(XZ + WY, YZ - WX, 1.0f - (XX + YY)));
}

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rotation, const FVector& Origin) : FMatrix(FRotationMatrix(Rotation))
{
	SetOrigin(Origin);
}

FScaleRotationTranslationMatrix::FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rotation, const FVector& Origin)
	: FMatrix(FRotationMatrix(Rotation))
{
	// Scales each rotated axis by its own factor, so a row vector is scaled first and then
	// rotated. The cast relies on X, Y and Z being consecutive enumerators. The origin is set
	// afterwards and stays unscaled.
	for (int32 I = 0; I < 3; ++I) SetAxis(I, GetScaledAxis(static_cast<EAxis::Type>(EAxis::X + I)) * Scale[I]);
	SetOrigin(Origin);
}
