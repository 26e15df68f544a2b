#pragma once

// The pawn of head-mounted VR with tracked controllers.

#include "CoreMinimal.h"
#include "GameFramework/Pawn.h"

class UQuarelUserWidget;

UCLASS(config = Game)
class AQuarelVRPawn : public APawn
{
	GENERATED_BODY(AQuarelVRPawn, APawn)

public:
	AQuarelVRPawn();

	// The panel shown on the pawn's in-world widget; null hides it.
	void SetUserWidget(UQuarelUserWidget* Widget);
	UQuarelUserWidget* GetUserWidget() const;

private:
	TWeakObjectPtr<UQuarelUserWidget> UserWidget;
};
