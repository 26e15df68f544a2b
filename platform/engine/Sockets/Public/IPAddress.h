#pragma once

// FInternetAddr: an IPv4 address and port, host byte order in and out.

#include "CoreMinimal.h"

class FInternetAddr
{
public:
	FInternetAddr() = default;
	FInternetAddr(uint32 InAddress, int32 InPort) : Address(InAddress), Port(InPort) {}

	void SetIp(uint32 InAddress) { Address = InAddress; }
	void GetIp(uint32& OutAddress) const { OutAddress = Address; }
	void SetPort(int32 InPort) { Port = InPort; }
	int32 GetPort() const { return Port; }
	// "a.b.c.d", with ":port" when asked.
	FString ToString(bool bAppendPort) const;
	// 127.0.0.0/8.
	bool IsLoopback() const { return (Address >> 24) == 127; }

private:
	uint32 Address = 0;
	int32 Port = 0;
};
