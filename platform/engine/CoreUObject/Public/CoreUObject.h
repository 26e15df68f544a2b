#pragma once

// Everything of the CoreUObject module: objects, classes, reflection
// macros, weak object pointers, dynamic delegates and content loading.

#include "CoreMinimal.h"

#include "Delegates/DynamicDelegate.h"
#include "UObject/Casts.h"
#include "UObject/Class.h"
#include "UObject/ConstructorHelpers.h"
#include "UObject/FunctionCall.h"
#include "UObject/Interface.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Package.h"
#include "UObject/SubclassOf.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
