/*
 * Turns a host string into an IPv4 address without letting a slow system lookup hold the caller.
 * Resolve tries the cheap answers first: a dotted address, an empty name, a form that can never
 * work. Only then does it start a detached thread, which shares an FLookup with the waiting
 * caller.
 */
#include "Networking/QuarelLinkAddress.h"

#include "IPv4Address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{
// Owned jointly by the caller and the lookup thread, so it outlives whichever finishes first. The
// mutex guards the fields below it.
struct FLookup
{
	std::mutex Mutex;
	std::condition_variable Done;
	bool bDone = false;
	int Error = 0;
	uint32 Address = 0;
};

void LookUp(const std::string& Name, FLookup& Into)
{
	addrinfo Hints{};
	Hints.ai_family = AF_INET;
	Hints.ai_socktype = SOCK_STREAM;
	addrinfo* Found = nullptr;
	// The slow call runs before the lock is taken, so the waiting caller can keep polling.
	const int Error = ::getaddrinfo(Name.c_str(), nullptr, &Hints, &Found);
	uint32 Address = 0;
	if (Error == 0 && Found) Address = ntohl(reinterpret_cast<const sockaddr_in*>(Found->ai_addr)->sin_addr.s_addr);
	if (Found) ::freeaddrinfo(Found);
	std::lock_guard<std::mutex> Lock(Into.Mutex);
	// Success without a result counts as an unknown name; otherwise address 0 would pass as found.
	Into.Error = Error == 0 && !Found ? EAI_NONAME : Error;
	Into.Address = Address;
	Into.bDone = true;
	Into.Done.notify_all();
}
}

namespace QuarelLinkAddress
{
ELookup Resolve(const FString& Host, uint32& OutAddress, FString& OutProblem, const std::function<bool()>& KeepWaiting)
{
	FIPv4Address Parsed;
	if (FIPv4Address::Parse(Host, Parsed))
	{
		OutAddress = Parsed.Value;
		return ELookup::Found;
	}
	if (Host.IsEmpty())
	{
		OutProblem = TEXT("no host is named");
		return ELookup::NotFound;
	}
	if (IsNeverAnAddress(Host, OutProblem)) return ELookup::Never;
	// The system's lookup cannot be interrupted: a thread of its own lets a
	// stop request end the wait while the lookup runs out by itself.
	auto Lookup = std::make_shared<FLookup>();
	// The name is captured as a copy because the thread may outlive the caller's Host.
	std::thread([Lookup, Name = std::string(TCHAR_TO_UTF8(*Host))] { LookUp(Name, *Lookup); }).detach();
	std::unique_lock<std::mutex> Lock(Lookup->Mutex);
	while (!Lookup->bDone)
	{
		// OutProblem stays untouched here, so a caller that gets Stopped has to supply its own
		// message.
		if (!KeepWaiting()) return ELookup::Stopped;
		Lookup->Done.wait_for(Lock, std::chrono::milliseconds(WaitStepMs));
	}
	if (Lookup->Error != 0)
	{
		OutProblem = FString::Printf(TEXT("host \"%s\" is not known (%s)"), *Host, UTF8_TO_TCHAR(::gai_strerror(Lookup->Error)));
		return ELookup::NotFound;
	}
	OutAddress = Lookup->Address;
	return ELookup::Found;
}

bool IsNeverAnAddress(const FString& Host, FString& OutProblem)
{
	FIPv4Address Parsed;
	if (Host.IsEmpty() || FIPv4Address::Parse(Host, Parsed)) return false;
	bool bDigitsAndDots = true;
	for (int32 Index = 0; Index < Host.Len(); ++Index)
	{
		const TCHAR C = Host[Index];
		bDigitsAndDots = bDigitsAndDots && ((C >= TEXT('0') && C <= TEXT('9')) || C == TEXT('.'));
	}
	// The system would read "127.1" or "0x7f000001" as an address; only four decimal octets are one.
	in_addr Shorthand;
	if (!bDigitsAndDots && !::inet_aton(TCHAR_TO_UTF8(*Host), &Shorthand)) return false;
	OutProblem = FString::Printf(TEXT("\"%s\" is no dotted IPv4 address (four numbers 0 to 255)"), *Host);
	return true;
}

void Report(const FString& Line)
{
	std::fprintf(stderr, "Live link: %s\n", TCHAR_TO_UTF8(*Line));
	std::fflush(stderr);
}
}
