#pragma once

// UPlayer / ULocalPlayer: the person at this machine, with the viewport they look at.

#include "CoreUObject.h"

class APlayerController;
class UGameViewportClient;

UCLASS()
class UPlayer : public UObject
{
	GENERATED_BODY(UPlayer, UObject)

public:
	APlayerController* PlayerController = nullptr;
};

UCLASS()
class ULocalPlayer : public UPlayer
{
	GENERATED_BODY(ULocalPlayer, UPlayer)

public:
	UGameViewportClient* ViewportClient = nullptr;

	APlayerController* GetPlayerController(const UWorld* InWorld) const;
};
