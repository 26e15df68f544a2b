/*
 * Feeds frame durations in seconds to FFrameTimes and checks the percentiles and the summary text,
 * which gives milliseconds. With no frames the text is empty and a percentile is 0.
 */
#include "FrameTimes.h"

#include <gtest/gtest.h>

TEST(FrameTimes, PercentilesAreTheNearestRankOfTheFrames)
{
	FFrameTimes Times;
	// 1 to 100 ms, in an order that is not sorted.
	for (int32 Index = 0; Index < 100; ++Index) Times.Add(double((Index * 37) % 100 + 1) / 1000.0);
	EXPECT_EQ(Times.Num(), 100);
	// Nearest rank: 0.5 * 100 picks the 50th smallest, 50 ms, not an average of two.
	EXPECT_DOUBLE_EQ(Times.Percentile(0.5), 0.050);
	EXPECT_DOUBLE_EQ(Times.Percentile(0.95), 0.095);
	EXPECT_DOUBLE_EQ(Times.Percentile(0.99), 0.099);
	EXPECT_DOUBLE_EQ(Times.Percentile(1.0), 0.100);
	EXPECT_EQ(Times.Describe(), FString(TEXT("Frame times: 100 frames, median 50.00 ms, 95th percentile 95.00 ms, 99th percentile 99.00 ms")));
}

TEST(FrameTimes, OneFrameIsEveryPercentileAndNoFrameSaysNothing)
{
	FFrameTimes Times;
	EXPECT_EQ(Times.Describe(), FString());
	EXPECT_EQ(Times.Percentile(0.5), 0.0);
	Times.Add(0.004);
	EXPECT_DOUBLE_EQ(Times.Percentile(0.5), 0.004);
	EXPECT_DOUBLE_EQ(Times.Percentile(0.99), 0.004);
	Times.Reset();
	EXPECT_EQ(Times.Num(), 0);
}
