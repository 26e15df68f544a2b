/*
 * Defines the settings class, whose members are all in the header.
 */
#include "GameFramework/GameUserSettings.h"

DEFINE_UCLASS(UGameUserSettings)
