/*
 * Summarises recorded frame durations, kept in seconds and printed in milliseconds, by
 * nearest-rank percentiles.
 */
#include "FrameTimes.h"

#include <algorithm>
#include <cmath>

double FFrameTimes::Percentile(double Share) const
{
	if (Seconds.empty()) return 0.0;
	// Works on a copy, because nth_element reorders what it is given.
	std::vector<double> Sorted = Seconds;
	const size_t Count = Sorted.size();
	const double Rank = std::ceil(FMath::Clamp(Share, 0.0, 1.0) * double(Count));
	// For five frames and a share of 0.5 the rank is 2.5 rounded up to 3, so index 2. A share of 0
	// is raised to rank 1, which keeps the subtraction from wrapping.
	const size_t Index = std::min(Count - 1, static_cast<size_t>(std::max(Rank, 1.0)) - 1);
	std::nth_element(Sorted.begin(), Sorted.begin() + static_cast<std::ptrdiff_t>(Index), Sorted.end());
	return Sorted[Index];
}

FString FFrameTimes::Describe() const
{
	if (Seconds.empty()) return FString();
	return FString::Printf(TEXT("Frame times: %lld frames, median %.2f ms, 95th percentile %.2f ms, 99th percentile %.2f ms"),
		static_cast<long long>(Num()), Percentile(0.5) * 1000.0, Percentile(0.95) * 1000.0, Percentile(0.99) * 1000.0);
}
