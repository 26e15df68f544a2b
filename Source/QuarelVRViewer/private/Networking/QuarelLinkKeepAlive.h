#pragma once

// TCP keepalive on a live-link connection. The viewer only receives, so a
// peer that vanished without a close or a reset (a host that lost power,
// a cable pulled) would otherwise never be noticed: after IdleSeconds of
// silence the system probes the peer every IntervalSeconds, and Probes
// unanswered probes end the connection (a receive then fails with
// ETIMEDOUT). A host that is merely quiet answers the probes.

class FSocket;

struct FQuarelKeepAlive
{
	// Tens of seconds, so that a short stall of the host never cuts a session.
	int IdleSeconds = 20;
	int IntervalSeconds = 5;
	int Probes = 4;
};

bool EnableKeepAlive(FSocket& Socket, const FQuarelKeepAlive& KeepAlive);
