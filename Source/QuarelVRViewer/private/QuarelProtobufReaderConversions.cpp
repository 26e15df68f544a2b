/*
 * Checks and converts scene-file values in separate steps. The converters narrow doubles to floats
 * without testing them, so a caller that needs the range checked asks FitsFloat or FitsWorld about
 * the raw value first. Scale enters only the checks; converted values stay unscaled. The path
 * functions work on the text of the name, and an empty result means that it gives no usable file.
 */
#include "QuarelProtobufReaderConversions.h"

#include "DataStructs.pb.h"
#include "Misc/Paths.h"
#include "World/WorldQueryLimits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>

namespace
{
// m00..m33 in row order.
void ReadElements(const QuarelProtoBuf::Matrix& M, double (&Out)[16])
{
	// Element mRC lands at 4 * R + C, so m13 is at 7; ConvertMatrix indexes by this rule.
	const double Elements[16] = {M.m00(), M.m01(), M.m02(), M.m03(), M.m10(), M.m11(), M.m12(), M.m13(), M.m20(), M.m21(), M.m22(), M.m23(), M.m30(),
		M.m31(), M.m32(), M.m33()};
	std::copy(std::begin(Elements), std::end(Elements), std::begin(Out));
}
}

namespace QuarelReaderConversions
{
FString ToFString(const std::string& Utf8)
{
	// Passing c_str() ends the text at the first NUL, even if the string goes on after it.
	return Utf8.empty() ? FString() : FString(Utf8.c_str());
}

FVector ConvertPoint(const QuarelProtoBuf::Vertex3D& Point)
{
	// This must mirror the same axis as ConvertMatrix, or points and matrices would no longer
	// agree.
	return FVector(-static_cast<float>(Point.x()), static_cast<float>(Point.y()), static_cast<float>(Point.z()));
}

FLinearColor ConvertColor(const QuarelProtoBuf::Color& Color)
{
	return FLinearColor(static_cast<float>(Color.r()), static_cast<float>(Color.g()), static_cast<float>(Color.b()), static_cast<float>(Color.a()));
}

FMatrix ConvertMatrix(const double (&E)[16])
{
	// Transposed (the file's translation is in column 3, the engine's in
	// row 3) and conjugated by diag(-1, 1, 1, 1); m30 keeps its sign.
	const auto F = [&E](int32 Row, int32 Column) { return static_cast<float>(E[4 * Row + Column]); };
	FMatrix R;
	// The mirror acts on m00 from both sides, so its sign cancels out.
	R.M[0][0] = F(0, 0);
	R.M[0][1] = -F(1, 0);
	R.M[0][2] = -F(2, 0);
	R.M[0][3] = F(3, 0);
	// In these rows only the X column changes sign. Row 3 is the translation: m03, m13, m23 of 5,
	// 6, 7 become -5, 6, 7.
	for (int32 Row = 1; Row < 4; ++Row)
	{
		R.M[Row][0] = -F(0, Row);
		R.M[Row][1] = F(1, Row);
		R.M[Row][2] = F(2, Row);
		R.M[Row][3] = F(3, Row);
	}
	return R;
}

FMatrix ConvertMatrix(const QuarelProtoBuf::Matrix& M)
{
	double Elements[16];
	ReadElements(M, Elements);
	return ConvertMatrix(Elements);
}

bool FitsFloat(double Value, double Scale)
{
	const double Scaled = Value * Scale;
	// The unscaled value is tested too, since that is what the converters cast: 1e39 at scale 0.01
	// would fit once scaled, but not before.
	return std::isfinite(Scaled) && std::fabs(Value) <= FLT_MAX && std::fabs(Scaled) <= FLT_MAX;
}

bool FitsFloat(const QuarelProtoBuf::Vertex3D& Point, double Scale)
{
	return FitsFloat(Point.x(), Scale) && FitsFloat(Point.y(), Scale) && FitsFloat(Point.z(), Scale);
}

bool FitsFloat(const QuarelProtoBuf::Color& Color)
{
	return FitsFloat(Color.r()) && FitsFloat(Color.g()) && FitsFloat(Color.b()) && FitsFloat(Color.a());
}

bool FitsFloat(const QuarelProtoBuf::Matrix& M, double Scale)
{
	double Elements[16];
	ReadElements(M, Elements);
	for (const double Element : Elements)
	{
		if (!FitsFloat(Element, Scale)) return false;
	}
	return true;
}

bool FitsWorld(double Value, double Scale)
{
	return FitsFloat(Value, Scale) && std::fabs(Value * Scale) <= WorldQueryLimits::MaxCoordinate;
}

bool FitsWorld(const QuarelProtoBuf::Vertex3D& Point, double Scale)
{
	return FitsWorld(Point.x(), Scale) && FitsWorld(Point.y(), Scale) && FitsWorld(Point.z(), Scale);
}

bool FitsWorld(const QuarelProtoBuf::Matrix& M, double Scale)
{
	double Elements[16];
	ReadElements(M, Elements);
	for (const double Element : Elements)
	{
		if (!FitsWorld(Element, Scale)) return false;
	}
	return true;
}

bool PlacedFitsWorld(const FMatrix& World, double Reach)
{
	// A point v lands at v World, so per axis it stays within the translation
	// plus Reach times that column's other entries; NaN fails as infinity does.
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// Summed as doubles, so large floats can't overflow on the way. With translation 1000,
		// scale 2, no rotation and Reach 50, the extent is 1100.
		const double Extent = std::fabs(double(World.M[3][Axis])) +
			Reach * (std::fabs(double(World.M[0][Axis])) + std::fabs(double(World.M[1][Axis])) + std::fabs(double(World.M[2][Axis])));
		if (!(Extent <= WorldQueryLimits::MaxCoordinate)) return false;
	}
	return true;
}

FString JoinInsideFolder(const FString& Folder, const FString& File)
{
	if (File.IsEmpty()) return FString();
	// Both separators count, as the scene file may come from either platform.
	TArray<FString> Parts;
	FString Portable = File.Replace(TEXT("\\"), TEXT("/"));
	// The last argument drops empty parts, so leading and doubled separators vanish: "/tex//a.png"
	// becomes tex and a.png, below Folder.
	Portable.ParseIntoArray(Parts, TEXT("/"), true);
	TArray<FString> Kept;
	for (const FString& Part : Parts)
	{
		if (Part.Equals(TEXT("."))) continue;
		if (Part.Equals(TEXT("..")))
		{
			// Tested at each step, so a path that climbs out and comes back in is refused as well.
			// "a/../b.png" gives b.png, while "a/../../b.png" gives nothing.
			if (Kept.Num() == 0) return FString();
			Kept.RemoveAt(Kept.Num() - 1);
			continue;
		}
		Kept.Add(Part);
	}
	// A path such as "a/.." names the folder itself, not a file in it.
	if (Kept.Num() == 0) return FString();
	return FPaths::Combine(Folder, FString::Join(Kept, TEXT("/")));
}

FString ResolveSceneFile(const FString& ScenePath, const FString& File)
{
	if (File.IsEmpty()) return FString();
	return FPaths::IsRelative(File) ? JoinInsideFolder(FPaths::GetPath(ScenePath), File) : File;
}

FString ResolveTextureFile(const FString& ScenePath, const FString& File, const FString& PlatformName)
{
	// On Windows "\tex\a.png" has no colon and is taken below the scene's folder; "C:\tex\a.png"
	// goes on to ResolveSceneFile.
	const bool bWindowsRooted = PlatformName.Equals(TEXT("Windows"), ESearchCase::IgnoreCase) && !File.Contains(TEXT(":"));
	if (bWindowsRooted) return JoinInsideFolder(FPaths::GetPath(ScenePath), File);
	return ResolveSceneFile(ScenePath, File);
}
}
