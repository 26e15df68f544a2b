#pragma once

// FKey alone: what widgets and their events need of the engine's input, so
// that they are built without the engine's world and framework.

#include "CoreMinimal.h"

// A key, named as the engine names it ("Escape", "F2", "LeftMouseButton", "MouseX").
struct FKey
{
	FKey() = default;
	FKey(FName InName) : KeyName(InName) {}
	FKey(const TCHAR* InName) : KeyName(InName) {}

	FName GetFName() const { return KeyName; }
	FString ToString() const { return KeyName.ToString(); }
	bool IsValid() const { return !KeyName.IsNone(); }

	bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }
	bool operator!=(const FKey& Other) const { return KeyName != Other.KeyName; }

private:
	FName KeyName;
};

inline uint32 GetTypeHash(const FKey& Key)
{
	return GetTypeHash(Key.GetFName());
}
