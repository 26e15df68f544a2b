#pragma once

// The wall-clock length of each frame of a run, and the line the run's
// summary gives of them: the count, the median and the 95th and 99th
// percentiles (nearest rank: the smallest length at least that share of the
// frames took no longer than).

#include "CoreMinimal.h"

#include <vector>

class FFrameTimes
{
public:
	void Reset() { Seconds.clear(); }
	void Add(double FrameSeconds) { Seconds.push_back(FrameSeconds); }
	int64 Num() const { return static_cast<int64>(Seconds.size()); }
	// Share in (0, 1]; 0 without frames.
	double Percentile(double Share) const;
	// "Frame times: 120 frames, median 4.21 ms, 95th percentile 6.10 ms, 99th percentile 8.00 ms"; empty without frames.
	FString Describe() const;

private:
	std::vector<double> Seconds;
};
