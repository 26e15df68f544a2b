/*
 * Builds a GUID from two 64-bit draws of one randomly seeded generator, locked because each draw
 * changes its state. An invalid result is drawn again.
 */
#include "Misc/Guid.h"

#include <mutex>
#include <random>

FGuid FGuid::NewGuid()
{
	static std::mutex Lock;
	static std::mt19937_64 Generator{std::random_device{}()};
	std::lock_guard<std::mutex> Guard(Lock);
	FGuid Result;
	do
	{
		const uint64 High = Generator();
		const uint64 Low = Generator();
		Result = FGuid(static_cast<uint32>(High >> 32), static_cast<uint32>(High), static_cast<uint32>(Low >> 32), static_cast<uint32>(Low));
	} while (!Result.IsValid());
	return Result;
}
