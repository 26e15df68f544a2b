#pragma once

// Helpers of the live-link tests: frames from the host tool's writer as
// messages, and bounded waits for what another thread does.

#include "CoreMinimal.h"
#include "LinkFrames.h"

#include <chrono>
#include <thread>

namespace LiveLinkTest
{
inline TArray<uint8> ToMessage(const quarel_link::Bytes& Bytes)
{
	TArray<uint8> Message;
	for (uint8 Byte : Bytes) Message.Add(Byte);
	return Message;
}

// A frame with any L and id and the given payload bytes (L is not checked).
inline quarel_link::Bytes RawFrame(int32 Length, int32 Id, const quarel_link::Bytes& Payload = {})
{
	quarel_link::Bytes Frame;
	quarel_link::appendInt32(Frame, Length);
	quarel_link::appendInt32(Frame, Id);
	Frame.insert(Frame.end(), Payload.begin(), Payload.end());
	return Frame;
}

inline quarel_link::Bytes Concat(std::initializer_list<quarel_link::Bytes> Parts)
{
	quarel_link::Bytes All;
	for (const quarel_link::Bytes& Part : Parts) All.insert(All.end(), Part.begin(), Part.end());
	return All;
}

// Polls Condition every millisecond for at most TimeoutMs; true when it held.
template <typename FCondition>
bool WaitUntil(FCondition Condition, int32 TimeoutMs = 10000)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
	while (!Condition())
	{
		if (std::chrono::steady_clock::now() >= Deadline) return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	return true;
}

inline std::chrono::steady_clock::time_point Deadline(int32 Milliseconds = 10000)
{
	return std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
}
}
