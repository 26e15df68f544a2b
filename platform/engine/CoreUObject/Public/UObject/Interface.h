#pragma once

// UInterface: the reflected side of an interface. An interface is a pair:
//   UINTERFACE() class UQuarelCharacterInterface : public UInterface { GENERATED_BODY(UQuarelCharacterInterface, UInterface) };
//   class IQuarelCharacterInterface { GENERATED_BODY() public: virtual ... };
// Objects implement the I-class; Cast<IQuarelCharacterInterface>(Object) finds it.

#include "UObject/ObjectMacros.h"

class UInterface : public UObject
{
	GENERATED_BODY(UInterface, UObject)
};
