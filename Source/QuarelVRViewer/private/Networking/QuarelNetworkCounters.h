#pragma once

// What the live-link network thread saw, for tests and the run summary
// (nothing is logged). The thread counts into FQuarelNetworkCounterSet;
// the game thread reads a snapshot.

#include "CoreMinimal.h"

#include <atomic>

struct FQuarelNetworkCounters
{
	int64 Connections = 0; // peers taken (accepted or connected to)
	int64 RefusedPeers = 0; // accepted peers outside the allowed addresses
	int64 ReplacedConnections = 0;
	int64 FailedConnects = 0; // client attempts that did not connect
	int64 FailedLookups = 0; // of those, attempts whose host name was not known
	int64 RefusedFrames = 0; // whole frames that gave no command
	int64 QueuedCommands = 0;
	int64 MaxPendingCommands = 0; // the most commands ever waiting for the game thread
	// Why connections ended.
	int64 PeerClosed = 0;
	int64 ReceiveErrors = 0;
	int64 SilentPeers = 0; // the peer stopped answering keepalive probes
	int64 BadLengths = 0; // a length below 0 or above the cap
	int64 TruncatedFrames = 0; // a frame cut short by the end of its connection
};

struct FQuarelNetworkCounterSet
{
	std::atomic<int64> Connections{0};
	std::atomic<int64> RefusedPeers{0};
	std::atomic<int64> ReplacedConnections{0};
	std::atomic<int64> FailedConnects{0};
	std::atomic<int64> FailedLookups{0};
	std::atomic<int64> RefusedFrames{0};
	std::atomic<int64> QueuedCommands{0};
	std::atomic<int64> MaxPendingCommands{0};
	std::atomic<int64> PeerClosed{0};
	std::atomic<int64> ReceiveErrors{0};
	std::atomic<int64> SilentPeers{0};
	std::atomic<int64> BadLengths{0};
	std::atomic<int64> TruncatedFrames{0};

	FQuarelNetworkCounters Snapshot() const
	{
		FQuarelNetworkCounters Out;
		Out.Connections = Connections;
		Out.RefusedPeers = RefusedPeers;
		Out.ReplacedConnections = ReplacedConnections;
		Out.FailedConnects = FailedConnects;
		Out.FailedLookups = FailedLookups;
		Out.RefusedFrames = RefusedFrames;
		Out.QueuedCommands = QueuedCommands;
		Out.MaxPendingCommands = MaxPendingCommands;
		Out.PeerClosed = PeerClosed;
		Out.ReceiveErrors = ReceiveErrors;
		Out.SilentPeers = SilentPeers;
		Out.BadLengths = BadLengths;
		Out.TruncatedFrames = TruncatedFrames;
		return Out;
	}
};
