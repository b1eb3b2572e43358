/*
 * Gives SDKPlatform::mChannel its storage and its starting value 0.
 */
#include "platform/SDKPlatform.h"

int SDKPlatform::mChannel = 0;
