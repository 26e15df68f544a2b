#pragma once

// Conversions from scene-file values to the engine's: strings from UTF-8,
// points mirrored in X, matrices transposed into row-vector form and
// conjugated by the mirror, colours as linear colours, and file paths
// resolved against the scene's folder.

#include "CoreMinimal.h"

#include <string>

namespace QuarelProtoBuf
{
class Color;
class Matrix;
class Vertex3D;
}

namespace QuarelReaderConversions
{
FString ToFString(const std::string& Utf8);

// (x, y, z) becomes (-x, y, z); unit scaling is not applied.
FVector ConvertPoint(const QuarelProtoBuf::Vertex3D& Point);
FLinearColor ConvertColor(const QuarelProtoBuf::Color& Color);
// Scene-file elements m00..m33 in row order as 16 doubles.
FMatrix ConvertMatrix(const double (&Elements)[16]);
FMatrix ConvertMatrix(const QuarelProtoBuf::Matrix& Matrix);

// Values the viewer can hold: finite, and still finite as floats once
// multiplied by Scale (the unit scale, for lengths). No other range is checked.
bool FitsFloat(double Value, double Scale = 1.0);
bool FitsFloat(const QuarelProtoBuf::Vertex3D& Point, double Scale = 1.0);
bool FitsFloat(const QuarelProtoBuf::Color& Color);
bool FitsFloat(const QuarelProtoBuf::Matrix& Matrix, double Scale);
// Lengths the world can place and ask about: as FitsFloat, and no larger than
// the bound of its queries (WorldQueryLimits::MaxCoordinate) once multiplied by Scale.
bool FitsWorld(double Value, double Scale);
bool FitsWorld(const QuarelProtoBuf::Vertex3D& Point, double Scale);
bool FitsWorld(const QuarelProtoBuf::Matrix& Matrix, double Scale);
// Whether every point within Reach of the origin on each axis stays within
// that bound once placed by World (row vectors, as composed down the tree).
bool PlacedFitsWorld(const FMatrix& World, double Reach);

// Joins a relative File to Folder and normalizes "." and ".." away. Empty
// when the relative path would climb out of Folder's tree, or File is empty.
FString JoinInsideFolder(const FString& Folder, const FString& File);

// The rule for textures: as ResolveSceneFile, and on Windows (PlatformName
// in any letter case) a name without a drive colon, a rooted one included,
// is taken below the scene's folder too.
FString ResolveTextureFile(const FString& ScenePath, const FString& File, const FString& PlatformName);

// The rule for IES files and sounds: a relative name is joined to the
// scene's folder (and may not leave it), any other name is used unchanged.
FString ResolveSceneFile(const FString& ScenePath, const FString& File);
}
