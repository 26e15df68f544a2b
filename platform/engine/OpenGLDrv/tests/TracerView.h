#pragma once

// What a picture test of the engine's raster and libzelvin's element tracer
// shares: the tracer's camera for the engine's view, and which pixels are
// away from silhouettes. The engine's axes are left-handed (X forward, Y
// right, Z up); the tracer's camera frame is right-handed, so the scene
// crosses over mirrored in Y, which shows the same picture.

#include "Rendering/SceneDrawer.h"
#include "ZelvinElementPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <vector>

namespace TracerView
{
inline std::array<float, 3> MirroredInY(const FVector& Vector)
{
	return {Vector.X, -Vector.Y, Vector.Z};
}

// The tangents of half the view's horizontal and vertical fields of view.
inline double TanHalfX(const FScenePictureView& View)
{
	return std::tan(double(View.FOVDegrees) * 0.5 * 3.14159265358979323846 / 180.0);
}
inline double TanHalfY(const FScenePictureView& View)
{
	return TanHalfX(View) * View.SizeY / View.SizeX;
}

// The tracer's camera at the view's place, looking at Target (which the view's rotation faces).
inline ZelvinElementPasses::FView CameraFor(const FScenePictureView& View, const FVector& Target)
{
	ZelvinElementPasses::FView Camera;
	Camera.Eye = MirroredInY(View.Location);
	Camera.Target = MirroredInY(Target);
	Camera.Up = MirroredInY(View.Rotation.Quaternion().GetAxisZ());
	Camera.VerticalFOVDegrees = float(2.0 * std::atan(TanHalfY(View)) * 180.0 / 3.14159265358979323846);
	Camera.SizeX = View.SizeX;
	Camera.SizeY = View.SizeY;
	return Camera;
}

// The tracer's passes of the meshes (in its frame) as the view sees them
// looking at Target, each pixel the mean of Passes jittered samples.
inline ::testing::AssertionResult Trace(const std::vector<ZelvinElementPasses::FMesh>& Meshes, const FScenePictureView& View, const FVector& Target,
	int32 Passes, ZelvinElementPasses::FPasses& Out)
{
	try
	{
		Out = ZelvinElementPasses::Render(Meshes, CameraFor(View, Target), 50.0f, 2000.0f, Passes);
	}
	catch (const std::exception& Error)
	{
		return ::testing::AssertionFailure() << "libzelvin: " << Error.what();
	}
	return ::testing::AssertionSuccess();
}

// Whether the 3x3 neighbourhood of (X, Y), inside the SizeX by SizeY image, holds one label only.
inline bool Uniform(const std::vector<int32>& Labels, int32 SizeX, int32 SizeY, int32 X, int32 Y)
{
	const int32 Centre = Labels[Y * SizeX + X];
	for (int32 NY = std::max(Y - 1, 0); NY <= std::min(Y + 1, SizeY - 1); ++NY)
	{
		for (int32 NX = std::max(X - 1, 0); NX <= std::min(X + 1, SizeX - 1); ++NX)
		{
			if (Labels[NY * SizeX + NX] != Centre) return false;
		}
	}
	return true;
}

// Away from silhouettes in both pictures: the labels around (X, Y) are one in each.
inline bool AwayFromSilhouettes(const std::vector<int32>& Raster, const std::vector<int32>& Traced, int32 SizeX, int32 SizeY, int32 X, int32 Y)
{
	return Uniform(Raster, SizeX, SizeY, X, Y) && Uniform(Traced, SizeX, SizeY, X, Y);
}

// Of the pixels away from silhouettes, how many were compared and how many
// show the same label (0 or more: an object) in both pictures.
struct FAgreement
{
	int32 Compared = 0;
	int32 Agreeing = 0;
	std::vector<int32> PixelsOf;
};

// Compares the labels of the two pictures; OnAgreeing(X, Y, Label) sees each agreeing object pixel.
template <typename CallbackType>
FAgreement CompareLabels(
	const std::vector<int32>& Raster, const std::vector<int32>& Traced, int32 SizeX, int32 SizeY, int32 NumObjects, CallbackType&& OnAgreeing)
{
	FAgreement Result;
	Result.PixelsOf.assign(size_t(NumObjects), 0);
	for (int32 Y = 0; Y < SizeY; ++Y)
	{
		for (int32 X = 0; X < SizeX; ++X)
		{
			if (!AwayFromSilhouettes(Raster, Traced, SizeX, SizeY, X, Y)) continue;
			const int32 Label = Raster[Y * SizeX + X];
			++Result.Compared;
			if (Label != Traced[Y * SizeX + X]) continue;
			++Result.Agreeing;
			if (Label < 0 || Label >= NumObjects) continue;
			++Result.PixelsOf[size_t(Label)];
			OnAgreeing(X, Y, Label);
		}
	}
	return Result;
}
}
