#pragma once

// The check of the shading tests against libzelvin's path tracer: per part
// (the element tracer's ids), the mean colour of the two pictures over the
// pixels that show it away from its silhouette (their four neighbours show
// it too) agrees within a share of the tracer's.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

// Pictures as RGB floats per pixel, rows top to bottom.
inline void ExpectPartMeansAgree(const std::vector<int32_t>& Ids, int32_t SizeX, int32_t SizeY, const std::vector<float>& Viewer,
	const std::vector<float>& Tracer, size_t NumParts, double Share)
{
	std::vector<std::array<double, 3>> ViewerSum(NumParts), TracerSum(NumParts);
	std::vector<int32_t> Count(NumParts, 0);
	for (int32_t Y = 1; Y + 1 < SizeY; ++Y)
	{
		for (int32_t X = 1; X + 1 < SizeX; ++X)
		{
			const int32_t Pixel = Y * SizeX + X;
			const int32_t Part = Ids[size_t(Pixel)];
			bool bInside = Part >= 0 && size_t(Part) < NumParts;
			for (const int32_t Neighbour : {Pixel - 1, Pixel + 1, Pixel - SizeX, Pixel + SizeX}) bInside = bInside && Ids[size_t(Neighbour)] == Part;
			if (!bInside) continue;
			++Count[size_t(Part)];
			for (int32_t Channel = 0; Channel < 3; ++Channel)
			{
				ViewerSum[size_t(Part)][size_t(Channel)] += Viewer[size_t(Pixel) * 3 + size_t(Channel)];
				TracerSum[size_t(Part)][size_t(Channel)] += Tracer[size_t(Pixel) * 3 + size_t(Channel)];
			}
		}
	}
	for (size_t Part = 0; Part < NumParts; ++Part)
	{
		ASSERT_GT(Count[Part], 300) << "part " << Part;
		for (size_t Channel = 0; Channel < 3; ++Channel)
		{
			const double Mean = ViewerSum[Part][Channel] / Count[Part];
			const double Expected = TracerSum[Part][Channel] / Count[Part];
			EXPECT_NEAR(Mean, Expected, Share * Expected) << "part " << Part << ", channel " << Channel;
		}
	}
}
