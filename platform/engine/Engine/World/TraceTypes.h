#pragma once

// Trace types as blueprint traces name their channel, and the conversion
// from a collision channel. The stand-in maps each channel to the trace
// type of the same number.

#include "World/CollisionTypes.h"

enum ETraceTypeQuery : uint8
{
	TraceTypeQuery1,
	TraceTypeQuery_MAX = ECC_MAX
};

// How a blueprint trace shows itself; nothing is drawn headless.
namespace EDrawDebugTrace
{
enum Type : uint8
{
	None,
	ForOneFrame,
	ForDuration,
	Persistent
};
}

class UEngineTypes
{
public:
	static ETraceTypeQuery ConvertToTraceType(ECollisionChannel CollisionChannel) { return static_cast<ETraceTypeQuery>(CollisionChannel); }
	static ECollisionChannel ConvertToCollisionChannel(ETraceTypeQuery TraceType) { return static_cast<ECollisionChannel>(TraceType); }
};
