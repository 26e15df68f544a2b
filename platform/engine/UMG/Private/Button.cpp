#include "Components/Button.h"

DEFINE_UCLASS(UButton)
