/*
 * Converts IPv4 addresses between dotted text and a host-order number with the first octet in the
 * top byte. Parsing builds the number aside and stores it only once the whole text fits.
 * FInternetAddr prints through FIPv4Address.
 */
#include "IPv4Address.h"

#include "IPAddress.h"

const FIPv4Address FIPv4Address::Any(0, 0, 0, 0);
const FIPv4Address FIPv4Address::InternalLoopback(127, 0, 0, 1);

bool FIPv4Address::Parse(const FString& AddressString, FIPv4Address& OutAddress)
{
	uint32 Result = 0;
	int32 Octets = 0;
	int32 Index = 0;
	const int32 Length = AddressString.Len();
	while (Octets < 4)
	{
		int32 Digits = 0;
		uint32 Octet = 0;
		const int32 Start = Index;
		// Taking up to four digits lets "1234" fail the length check below, while the cap keeps
		// Octet from overflowing.
		while (Index < Length && AddressString[Index] >= TEXT('0') && AddressString[Index] <= TEXT('9') && Digits < 4)
		{
			Octet = Octet * 10 + static_cast<uint32>(AddressString[Index] - TEXT('0'));
			++Digits;
			++Index;
		}
		if (Digits == 0 || Digits > 3 || Octet > 255) return false;
		if (Digits > 1 && AddressString[Start] == TEXT('0')) return false;
		// "1.2" so far gives 1 << 8 | 2 = 258.
		Result = Result << 8 | Octet;
		++Octets;
		if (Octets < 4)
		{
			if (Index >= Length || AddressString[Index] != TEXT('.')) return false;
			++Index;
		}
	}
	if (Index != Length) return false;
	OutAddress.Value = Result;
	return true;
}

FString FIPv4Address::ToString() const
{
	return FString::Printf(TEXT("%u.%u.%u.%u"), Value >> 24, (Value >> 16) & 0xff, (Value >> 8) & 0xff, Value & 0xff);
}

FString FInternetAddr::ToString(bool bAppendPort) const
{
	const FString Ip = FIPv4Address(Address).ToString();
	return bAppendPort ? Ip + FString::Printf(TEXT(":%d"), Port) : Ip;
}
