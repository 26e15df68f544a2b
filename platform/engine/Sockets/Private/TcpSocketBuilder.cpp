/*
 * Creates a TCP socket and applies the chosen options in turn, stopping at the first that fails
 * and destroying the socket.
 */
#include "TcpSocketBuilder.h"

#include "IPAddress.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

FSocket* FTcpSocketBuilder::Build() const
{
	ISocketSubsystem* Subsystem = ISocketSubsystem::Get();
	FSocket* Socket = Subsystem->CreateSocket(NAME_Stream, Description);
	if (!Socket) return nullptr;
	int32 NewSize = 0;
	bool bOk = Socket->SetNonBlocking(!bBlocking);
	// Reuse has to be set before Bind, which is where the system checks it.
	if (bOk && bReusable) bOk = Socket->SetReuseAddr(true);
	if (bOk && SendBufferSize > 0) bOk = Socket->SetSendBufferSize(SendBufferSize, NewSize);
	if (bOk && ReceiveBufferSize > 0) bOk = Socket->SetReceiveBufferSize(ReceiveBufferSize, NewSize);
	if (bOk && bBound) bOk = Socket->Bind(FInternetAddr(BoundAddress.Value, BoundPort));
	if (bOk && bListen) bOk = Socket->Listen(ListenBacklog);
	// The caller now owns the socket.
	if (bOk) return Socket;
	Subsystem->DestroySocket(Socket);
	return nullptr;
}
