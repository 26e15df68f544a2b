#pragma once

// Where the live link connects or listens: a dotted IPv4 address, or a host
// name ("localhost", a name of the hosts file or of DNS) that the system
// resolves to an IPv4 address. What keeps the link from working is told on
// standard error, one line each, starting "Live link: ".

#include "CoreMinimal.h"

#include <functional>

namespace QuarelLinkAddress
{
enum class ELookup
{
	Found,
	NotFound,
	Never, // no lookup can ever find it: asking again is no use
	Stopped
};

// True when Host can never be an address of the link: digits and dots that
// are not four decimal octets ("127.1", "999.1.1.1"; no DNS name is all
// digits), or a form only the system's own parser reads ("0x7f000001").
// OutProblem says why.
bool IsNeverAnAddress(const FString& Host, FString& OutProblem);

// OutAddress in host byte order. A dotted address needs no lookup; a name is
// looked up on a thread of its own, and KeepWaiting is asked every
// WaitStepMs whether to go on waiting for it (false: Stopped). NotFound and
// Never set OutProblem.
constexpr int32 WaitStepMs = 50;
ELookup Resolve(const FString& Host, uint32& OutAddress, FString& OutProblem, const std::function<bool()>& KeepWaiting);

void Report(const FString& Line);
}
