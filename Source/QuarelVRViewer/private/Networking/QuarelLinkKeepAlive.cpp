/*
 * Switches on TCP keepalive and sets its timing, stopping at the first option the system refuses;
 * with the default values a silent peer is given up after about 20 + 4 * 5 = 40 seconds.
 */
#include "Networking/QuarelLinkKeepAlive.h"

#include "Sockets.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

bool EnableKeepAlive(FSocket& Socket, const FQuarelKeepAlive& KeepAlive)
{
	const int Descriptor = Socket.GetNativeDescriptor();
	const int On = 1;
	return ::setsockopt(Descriptor, SOL_SOCKET, SO_KEEPALIVE, &On, sizeof(On)) == 0 &&
		::setsockopt(Descriptor, IPPROTO_TCP, TCP_KEEPIDLE, &KeepAlive.IdleSeconds, sizeof(int)) == 0 &&
		::setsockopt(Descriptor, IPPROTO_TCP, TCP_KEEPINTVL, &KeepAlive.IntervalSeconds, sizeof(int)) == 0 &&
		::setsockopt(Descriptor, IPPROTO_TCP, TCP_KEEPCNT, &KeepAlive.Probes, sizeof(int)) == 0;
}
