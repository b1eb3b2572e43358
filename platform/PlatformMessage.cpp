/*
 * Defines the static platform values and restores their defaults. A new static member needs a line
 * in Reset too.
 */
#include "platform/PlatformMessage.h"

std::string PlatformMessage::mServertype;
int PlatformMessage::mChannel = 0;
std::string PlatformMessage::mCompany;
std::string PlatformMessage::mQQ;
bool PlatformMessage::mNetSwitch = false;
std::string PlatformMessage::url;

void PlatformMessage::Reset() {
    mServertype.clear();
    mChannel = 0;
    mCompany.clear();
    mQQ.clear();
    mNetSwitch = false;
    url.clear();
}
